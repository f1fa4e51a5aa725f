// Qt's own saved state, which the program must not keep.
#pragma once

namespace platform::qt {

// Qt's file dialog reads its last folder, history, view and sidebar from QSettings (user scope,
// "QtProject", native format: ~/.config/QtProject.conf) when it is made, and writes them back
// when it is destroyed, with no option to stop either. Points every settings file of the native
// and INI formats, user and system scope, at a place where none can exist, so that such reads
// find nothing and such writes fail: nothing is read from or written to any file.
void DiscardQtSettings();

}  // namespace platform::qt
