// Popup menus made of a window's menu items.
#include <QMenu>

#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/wayland_session.h"

namespace platform::qt {

void QtWindow::popUpMenu(std::string_view item) {
  if (destroyed()) return;
  QMenu popup;
  popup.setSeparatorsCollapsible(false);  // a "-" shows wherever it stands, even last
  std::vector<std::pair<QAction*, std::function<void()>>> actions;
  for (QtTray::MenuEntry& entry : visibleChildren(item)) {
    if (entry.caption == "-") {
      popup.addSeparator();
    } else {
      actions.emplace_back(popup.addAction(ToQString(entry.caption)), std::move(entry.chosen));
    }
  }
  QAction* chosen = ExecAtPointer(popup, widget_);
  for (auto& [action, chosenRun] : actions) {
    if (action == chosen) chosenRun();  // after the popup has closed
  }
}

}  // namespace platform::qt
