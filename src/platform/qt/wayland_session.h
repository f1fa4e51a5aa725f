// What a window of the program can and cannot do when Qt runs as a native Wayland client: the
// compositor alone places windows (no client knows or chooses a screen position), a popup has to
// hang on a window of the program and on an input event that it got, and a client is never told
// that its window was minimised.
#pragma once

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace platform::qt {

// Whether Qt runs as a Wayland client (rather than on X, XWayland included).
bool OnWayland();

// Whether the program may minimise a window itself: not on Wayland, where it could neither see
// the window minimised nor bring it back, and some compositors (weston) offer the user no way
// back either.
bool MayMinimise();

// Shows `menu` 3 pixels right of and below the pointer, for the window `owner`, and returns the
// action chosen, as QMenu::exec does. On Wayland a menu that no press of the pointer on a window
// of the program asked for (the tray host's ContextMenu call) has neither a place nor an event
// to hang on: it becomes a small window of its own that the compositor places, as large as the
// menu, closed when it loses the focus.
QAction* ExecAtPointer(QMenu& menu, QWidget* owner);

}  // namespace platform::qt
