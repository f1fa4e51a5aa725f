#include "platform/qt/wayland_session.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

namespace platform::qt {
namespace {

// Closes a menu that stands as a window of its own once the user turns to another window.
class CloseWhenLeft final : public QObject {
 public:
  explicit CloseWhenLeft(QMenu& menu) : QObject(&menu), menu_(menu) {
    menu.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &menu_ && event->type() == QEvent::WindowDeactivate) menu_.hide();
    return false;
  }

 private:
  QMenu& menu_;
};

}  // namespace

bool OnWayland() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool MayMinimise() {
  return !OnWayland();
}

QAction* ExecAtPointer(QMenu& menu, QWidget* owner) {
  const QPoint place = QCursor::pos() + QPoint(3, 3);
  if (!OnWayland()) return menu.exec(place);
  // A press being handled now: the pointer's place is current and the press lets the popup take
  // the pointer. Anything else (a D-Bus call of the tray host) leaves Qt with the place where
  // the pointer last left a window of ours, and a popup that the compositor would refuse or show
  // there; and a popup without a window to hang on becomes a window that a tiling compositor
  // stretches over the whole screen.
  const bool byPress = QGuiApplication::mouseButtons() != Qt::NoButton;
  if (!byPress) {
    menu.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    menu.setFixedSize(menu.sizeHint());  // a window of fixed size floats on tiling compositors
    if (owner) menu.setWindowTitle(owner->windowTitle());
    new CloseWhenLeft(menu);
  }
  if (owner && owner->isVisible() && owner->windowHandle()) {
    menu.winId();  // makes the menu's window, after its flags: new flags would make it anew
    menu.windowHandle()->setTransientParent(owner->windowHandle());
  }
  if (byPress) return menu.exec(place);
  // A menu that is no popup is not closed by its own choice.
  QAction* chosen = nullptr;
  const QMetaObject::Connection closing =
      QObject::connect(&menu, &QMenu::triggered, &menu, [&menu, &chosen](QAction* action) {
        chosen = action;
        menu.hide();
      });
  QAction* result = menu.exec(place);
  QObject::disconnect(closing);
  return result ? result : chosen;
}

}  // namespace platform::qt
