// The window's menu items, and what the shell gives it: the tray icon, the popup menu and the
// open-file dialog. The menu items keep their visible flags here; the tray icon, the popup and the
// dialog are not there yet in this build: they do nothing, and the dialog reports a cancel.
#include "platform/win32/win32_window.h"

namespace platform::win32 {

bool Win32Window::menuItemVisible(std::string_view caption) const {
  const WindowMenu::Item* item = menu_.find(caption);
  if (!item) Unknown("menu item", caption);
  return item->visible;
}

void Win32Window::setMenuItemVisible(std::string_view caption, bool visible) {
  WindowMenu::Item* item = menu_.find(caption);
  if (!item) Unknown("menu item", caption);
  item->visible = visible;
}

void Win32Window::setTrayIcon(std::span<const unsigned char>, std::string_view) {}

void Win32Window::popUpMenu(std::string_view item) {
  if (!menu_.visibleChildren(item)) Unknown("menu item", item);
}

std::string Win32Window::fileName(std::string_view dialog) const {
  return control(dialog).fileName;
}

bool Win32Window::openFileDialog(std::string_view dialog) {
  control(dialog);  // a dialog of the form
  return false;
}

}  // namespace platform::win32
