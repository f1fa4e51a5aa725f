// The caption that window lists and task switchers read from an X11 window.
#pragma once

#include <QWidget>

namespace platform::qt {

// Qt writes the application's name as the title of a window whose title is empty (WM_NAME and
// _NET_WM_NAME). For such a window, writes both properties empty again; to be called whenever
// the window has a new native window. Elsewhere than on X11, or with a title, nothing happens.
void KeepEmptyCaption(QWidget& window);

}  // namespace platform::qt
