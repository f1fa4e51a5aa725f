// The state an X11 window asks to start in when it is mapped (the initial state of its WM_HINTS).
#pragma once

#include <QWidget>

namespace platform::qt {

// A window that Qt has minimised keeps asking to start iconic after the window manager has
// restored it: Qt writes the hint only when it changes the state itself. Mapped again, such a
// window would come up minimised although Qt takes it for a normal one. Asks for a normal start
// instead; on a platform other than X11, or without the hint, nothing happens.
void ClearIconicStart(QWidget& window);

}  // namespace platform::qt
