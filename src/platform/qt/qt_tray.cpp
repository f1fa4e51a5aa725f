#include "platform/qt/qt_tray.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QWidget>
#include <QWindow>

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

// An XEmbed icon is a small top-level widget of Qt's own, which Qt's modality blocks like any
// other window of the program while a box or dialog is open. The program's boxes are
// task-modal: they block its windows, not its icon in the notification area. Qt never blocks a
// popup, so the icon's window is typed as one; it is embedded in the area, where the type
// changes nothing else.
void ExemptFromModality(QWidget& xembedIcon) {
  QWindow* window = xembedIcon.windowHandle();
  if (!window || window->type() == Qt::Popup) return;
  window->setFlags((window->flags() & ~Qt::WindowType_Mask) | Qt::Popup);
}

bool IsXEmbedIcon(const QObject* object) {
  return object->isWidgetType() && object->inherits("QSystemTrayIconSys");
}

}  // namespace

QtTray::QtTray(const QIcon& icon, const QString& tip, std::function<void(TrayEvent)> event)
    : icon_(new QSystemTrayIcon(icon)), event_(std::move(event)) {
  static const bool statusNotifier = StatusNotifierHostRegistered();
  statusNotifier_ = statusNotifier;
  icon_->setToolTip(tip);
  if (statusNotifier_) {
    menu_ = new QMenu();
    menu_->setSeparatorsCollapsible(false);
    icon_->setContextMenu(menu_);
  } else {
    // Qt makes the XEmbed icon's widget when it shows the icon, and makes it anew whenever a
    // notification area comes back.
    qApp->installEventFilter(this);
  }
  connect(icon_, &QSystemTrayIcon::activated, this, &QtTray::activated);
  icon_->show();
}

QtTray::~QtTray() {
  qApp->removeEventFilter(this);
  if (icon_) {
    icon_->hide();  // gone from the area now (Qt deletes an XEmbed icon's widget here)
    icon_->setContextMenu(nullptr);
    icon_->deleteLater();
  }
  if (menu_) menu_->deleteLater();
}

bool QtTray::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && IsXEmbedIcon(watched)) {
    ExemptFromModality(*static_cast<QWidget*>(watched));
  }
  return false;
}

void QtTray::change(const QIcon& icon, const QString& tip) {
  icon_->setIcon(icon);
  icon_->setToolTip(tip);
}

// The old entries go later: Qt may still be inside one of them.
void QtTray::setMenu(const std::vector<MenuEntry>& entries) {
  if (!menu_) return;
  for (QAction* old : menu_->actions()) {
    menu_->removeAction(old);
    old->deleteLater();
  }
  for (const MenuEntry& entry : entries) {
    auto* action = new QAction(menu_);
    if (entry.caption == "-") {
      action->setSeparator(true);
    } else {
      action->setText(QString::fromStdString(entry.caption));
      connect(action, &QAction::triggered, this,
              [this, chosen = entry.chosen] { deliver(chosen); });
    }
    menu_->addAction(action);
  }
}

// Runs the handler from the event loop, after whatever Qt is doing now has returned; in the
// order the events came. Nothing is delivered once the icon has gone.
void QtTray::deliver(std::function<void()> handler) {
  QMetaObject::invokeMethod(this, std::move(handler), Qt::QueuedConnection);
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
// so that a double-click gives a click, then a double-click, on both kinds of host. Context: the
// host's right-click (XEmbed), or a host asking the item for its menu (ContextMenu). The pairing
// goes by when the clicks came; the events are delivered later, from the event loop.
void QtTray::activated(QSystemTrayIcon::ActivationReason reason) {
  TrayEvent event = TrayEvent::Click;
  switch (reason) {
    case QSystemTrayIcon::Trigger: {
      if (!statusNotifier_) break;
      const qint64 now = MonotonicMilliseconds();
      const bool second =
          lastActivation_ >= 0 && now - lastActivation_ <= QApplication::doubleClickInterval();
      lastActivation_ = second ? -1 : now;
      if (second) event = TrayEvent::DoubleClick;
      break;
    }
    case QSystemTrayIcon::DoubleClick:
      event = TrayEvent::DoubleClick;
      break;
    case QSystemTrayIcon::Context:
      event = TrayEvent::Context;
      break;
    default:
      return;  // a middle click is no tray event
  }
  deliver([this, event] { event_(event); });
}

}  // namespace platform::qt
