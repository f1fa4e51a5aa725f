// A window's icon in the notification area, over QSystemTrayIcon: a StatusNotifierItem where a
// host for those runs (KDE, GNOME with the AppIndicator extension, most panels), an XEmbed icon
// otherwise.
//
// Clicks and menu choices reach the program from the event loop, never from inside the Qt object
// that reports them: a handler may remove the icon or rebuild its menu (the exit removes the
// icon), and those objects must not be deleted while they are still on the stack.
#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/window.h"

namespace platform::qt {

class QtTray final : public QObject {
  Q_OBJECT
 public:
  struct MenuEntry {
    std::string caption;  // "-": a separator
    std::function<void()> chosen;
  };

  QtTray(const QIcon& icon, const QString& tip, std::function<void(TrayEvent)> event);
  ~QtTray() override;  // the icon leaves the notification area at once

  void change(const QIcon& icon, const QString& tip);
  // A StatusNotifierItem host draws the item's menu itself, from what the item exports; an
  // XEmbed icon leaves the menu to the program.
  bool hostDrawsMenu() const { return statusNotifier_; }
  // The menu a host draws: exactly these entries, in this order.
  void setMenu(const std::vector<MenuEntry>& entries);

  // Whether a notification area of the icon's kind can show it now.
  bool hostAvailable() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void activated(QSystemTrayIcon::ActivationReason reason);
  void deliver(std::function<void()> handler);

  // Owned, and released with deleteLater: Qt may still be inside one of them (a menu entry's
  // triggered, the icon's activated) when the icon is removed.
  QPointer<QSystemTrayIcon> icon_;
  QPointer<QMenu> menu_;
  std::function<void(TrayEvent)> event_;
  bool statusNotifier_ = false;
  qint64 lastActivation_ = -1;  // when a StatusNotifierItem host last reported a click (steady ms)
  mutable std::optional<std::pair<std::chrono::steady_clock::time_point, bool>> lastAnswer_;
};

}  // namespace platform::qt
