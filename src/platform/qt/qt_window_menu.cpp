// The menu items of a window, and its tray icon, whose menu a notification area may draw itself
// from those items.
#include "platform/linux/iconv_code_page.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_window.h"

namespace platform::qt {
namespace {

constexpr std::size_t kTipBytes = 62;
const os::IconvCodePage kChineseCodePage;

}  // namespace

WindowMenu::Item& QtWindow::menuItem(std::string_view caption) {
  WindowMenu::Item* item = menu_.find(caption);
  if (!item) Unknown("menu item", caption);
  return *item;
}

bool QtWindow::menuItemVisible(std::string_view caption) const {
  const WindowMenu::Item* item = menu_.find(caption);
  if (!item) Unknown("menu item", caption);
  return item->visible;
}

void QtWindow::setMenuItemVisible(std::string_view caption, bool visible) {
  WindowMenu::Item& item = menuItem(caption);
  if (item.visible == visible) return;
  item.visible = visible;
  refreshTrayMenu();
}

std::vector<QtTray::MenuEntry> QtWindow::visibleChildren(std::string_view item) {
  const std::optional<std::vector<std::string>> children = menu_.visibleChildren(item);
  if (!children) Unknown("menu item", item);
  std::vector<QtTray::MenuEntry> entries;
  for (const std::string& caption : *children)
    entries.push_back({caption, [this, caption] { run(caption, Event::Selected); }});
  return entries;
}

// A host that draws the tray icon's menu itself gets the visible items under the window's
// first top-level menu item, afresh whenever one of them is shown or hidden.
void QtWindow::refreshTrayMenu() {
  if (!tray_ || !tray_->hostDrawsMenu() || menu_.items().empty()) return;
  tray_->setMenu(visibleChildren(menu_.items().front().caption));
}

void QtWindow::setTrayIcon(std::span<const unsigned char> image, std::string_view tip) {
  if (image.empty()) {
    tray_.reset();
    return;
  }
  const QPixmap pixmap = ToQPixmap(image);
  if (pixmap.isNull() || destroyed()) return;
  QString shown = ToQString(CutToAnsiBytes(tip, kTipBytes, kChineseCodePage));
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));  // Qt breaks lines at LF alone
  if (tray_) {
    tray_->change(QIcon(pixmap), shown);
  } else {
    tray_ = std::make_unique<QtTray>(QIcon(pixmap), shown, [this](TrayEvent event) {
      if (!handlers_.tray) return;
      run([this, event](Window& window) { handlers_.tray(window, event); });
    });
  }
  refreshTrayMenu();
}

}  // namespace platform::qt
