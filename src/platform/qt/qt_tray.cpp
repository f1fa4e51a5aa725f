#include "platform/qt/qt_tray.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace platform::qt {
namespace {

// Qt uses a StatusNotifierItem exactly when the watcher on the session bus says a host is
// registered (asked once, when the first tray icon is made), so ask the same question. A plain
// property read with a limit of its own: a watcher that hangs costs half a second, not the
// 25 s of D-Bus's default wait that QDBusInterface would spend on introspecting it first.
bool StatusNotifierHostRegistered() {
  const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
  QDBusMessage get = QDBusMessage::createMethodCall(
      watcher, QStringLiteral("/StatusNotifierWatcher"),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << watcher << QStringLiteral("IsStatusNotifierHostRegistered");
  const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 500);
  return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
         reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

// Milliseconds of the steady clock: the pairing of clicks must not follow a step of the wall
// clock (a step back would pair a click with one made long before).
qint64 MonotonicMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

QtTray::QtTray(const QIcon& icon, const QString& tip, std::function<void(int)> event)
    : icon_(icon), event_(std::move(event)) {
  static const bool statusNotifier = StatusNotifierHostRegistered();
  statusNotifier_ = statusNotifier;
  icon_.setToolTip(tip);
  if (statusNotifier_) {
    menu_ = std::make_unique<QMenu>();
    menu_->setSeparatorsCollapsible(false);
    icon_.setContextMenu(menu_.get());
  }
  connect(&icon_, &QSystemTrayIcon::activated, this, &QtTray::activated);
  icon_.show();
}

QtTray::~QtTray() {
  icon_.hide();
  icon_.setContextMenu(nullptr);
}

void QtTray::change(const QIcon& icon, const QString& tip) {
  icon_.setIcon(icon);
  icon_.setToolTip(tip);
}

void QtTray::setMenu(const std::vector<MenuEntry>& entries) {
  if (!menu_) return;
  menu_->clear();
  for (const MenuEntry& entry : entries) {
    if (entry.caption == "-") {
      menu_->addSeparator();
      continue;
    }
    QAction* action = menu_->addAction(QString::fromStdString(entry.caption));
    connect(action, &QAction::triggered, this, [chosen = entry.chosen] { chosen(); });
  }
}

// A StatusNotifierItem is shown while the watcher has a host: asked here with a limit, where
// Qt's own check would wait up to 25 s for a hung watcher. An XEmbed icon is shown while an X
// notification area runs, which Qt asks the X server. One answer serves for a second: hiding
// asks twice in a row (the hide, then the minimise it causes), and a hung watcher is waited for
// once.
bool QtTray::hostAvailable() const {
  const auto now = std::chrono::steady_clock::now();
  if (!lastAnswer_ || now - lastAnswer_->first >= std::chrono::seconds(1)) {
    const bool available =
        statusNotifier_ ? StatusNotifierHostRegistered() : QSystemTrayIcon::isSystemTrayAvailable();
    lastAnswer_.emplace(std::chrono::steady_clock::now(), available);
  }
  return lastAnswer_->second;
}

// How the clicks arrive: an XEmbed icon gets the mouse itself, and Qt reports a single click as
// Trigger and a double-click as Trigger for the first click, then DoubleClick. A
// StatusNotifierItem host calls Activate for every click and reports no double-click at all:
// a second Activate within the desktop's double-click interval is taken as the double-click,
// so that a double-click gives 1, then 2, on both kinds of host. Context: the host's right-click
// (XEmbed), or a host asking the item for its menu (ContextMenu).
void QtTray::activated(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger: {
      if (!statusNotifier_) return event_(1);
      const qint64 now = MonotonicMilliseconds();
      const bool second =
          lastActivation_ >= 0 && now - lastActivation_ <= QApplication::doubleClickInterval();
      lastActivation_ = second ? -1 : now;
      return event_(second ? 2 : 1);
    }
    case QSystemTrayIcon::DoubleClick:
      return event_(2);
    case QSystemTrayIcon::Context:
      return event_(3);
    default:
      return;  // a middle click is no tray event
  }
}

}  // namespace platform::qt
