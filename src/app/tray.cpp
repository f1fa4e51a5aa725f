/*
 * Moves MainWindow between the screen and the tray. The tray icon uses the form's own icon and the
 * fixed tip. The tray's context event and a right press on 图片框1 both pop up the menu under its
 * hidden top item "a". The hide and show handlers set the window's visibility and stored position,
 * and flip the 隐藏 and 显示 menu items so that only the one that applies stays visible.
 */
#include "app/tray.h"

namespace app {

using platform::WindowPosition;

const std::string_view kTrayTip = " 定时关机程序\r\n作者：自动关机开发组\r\n欢迎反馈意见和建议";

void AddTrayIcon(platform::Window& mainWindow) {
  mainWindow.setTrayIcon(mainWindow.form().icon, kTrayTip);
}

void RemoveTrayIcon(platform::Window& mainWindow) {
  // An empty icon and an empty tip take the tray icon away.
  mainWindow.setTrayIcon({}, {});
}

void OnTrayEvent(platform::Window& mainWindow, platform::TrayEvent event) {
  switch (event) {
    case platform::TrayEvent::DoubleClick:
      mainWindow.show();
      mainWindow.setPosition(WindowPosition::Normal);
      break;
    case platform::TrayEvent::Context:
      // "a" is the invisible level-0 item of the form's menu, so the popup shows only its level-1
      // items.
      mainWindow.popUpMenu("a");
      break;
    case platform::TrayEvent::Click:
      break;
  }
}

void OnPictureRightPress(platform::Window& mainWindow) {
  mainWindow.popUpMenu("a");
}

void OnHideButton(platform::Window& mainWindow) {
  mainWindow.setMenuItemVisible("隐藏", false);
  mainWindow.setMenuItemVisible("显示", true);
  mainWindow.hide();
  mainWindow.setPosition(WindowPosition::Minimised);  // only stored: the window is invisible now
}

void OnHideItem(platform::Window& mainWindow) {
  mainWindow.hide();
  mainWindow.setPosition(WindowPosition::Minimised);
  mainWindow.setMenuItemVisible("隐藏", false);
  mainWindow.setMenuItemVisible("显示", true);
}

void OnShowItem(platform::Window& mainWindow) {
  mainWindow.setPosition(
      WindowPosition::Normal);  // only stored while invisible; restores a visible window
  mainWindow.show();
  mainWindow.setMenuItemVisible("显示", false);
  mainWindow.setMenuItemVisible("隐藏", true);
}

void OnPositionChanged(platform::Window& mainWindow) {
  // Minimising the window hides it, so it is reached again only through the tray.
  if (mainWindow.position() == WindowPosition::Minimised) mainWindow.hide();
}

}  // namespace app
