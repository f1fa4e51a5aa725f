// The window's menu items, and what the shell gives it: the tray icon (Shell_NotifyIconW), the
// popup menu of the visible children of an item (TrackPopupMenu) and the open-file dialog
// (GetOpenFileNameW).
#include "platform/win32/icon_image.h"
#include "platform/win32/open_file_dialog.h"
#include "platform/win32/popup_menu.h"
#include "platform/win32/win32_window.h"
#include "platform/win32/win32_window_system.h"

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

void Win32Window::setTrayIcon(std::span<const unsigned char> image, std::string_view tip) {
  if (image.empty()) {
    if (tray_) tray_->remove();
    return;
  }
  // No image made, no icon added.
  HICON icon = IconFromPng(image, SmallIconSize(handle_));
  if (!icon || destroyed()) {
    if (icon) DestroyIcon(icon);
    return;
  }
  if (!tray_) {
    tray_ = std::make_unique<TrayIconHost>(handle_, system_.shell().tray, system_.codePage());
  }
  tray_->set(icon, tip);
}

void Win32Window::popUpMenu(std::string_view item) {
  if (!menu_.visibleChildren(item)) Unknown("menu item", item);
  const std::optional<std::string> chosen =
      PopUpChildren(handle_, menu_, item, system_.shell().popup);
  // The chosen item's handler runs once the menu has closed.
  if (chosen) run(*chosen, Event::Selected);
}

std::string Win32Window::fileName(std::string_view dialog) const {
  return control(dialog).fileName;
}

bool Win32Window::openFileDialog(std::string_view dialog) {
  Control& made = control(dialog);
  if (!made.form->dialog) Unknown("file dialog", dialog);
  const std::optional<std::string> picked =
      ShowOpenFileDialog(handle_, *made.form->dialog, made.fileName, system_.shell().fileDialog);
  if (!picked) return false;  // a cancel keeps the name it had
  made.fileName = *picked;
  return true;
}

}  // namespace platform::win32
