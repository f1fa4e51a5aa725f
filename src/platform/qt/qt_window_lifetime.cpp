// The end of a window: destruction requested by the program and carried out from the event
// loop, a close from outside carried out at once, and the release of the object afterwards.
#include <QCoreApplication>

#include "platform/qt/qt_window.h"
#include "platform/qt/qt_window_system.h"

namespace platform::qt {

QEvent::Type QtWindow::DestroyMessage() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void QtWindow::requestDestroy() {
  if (destroy_.request()) QCoreApplication::postEvent(widget_, new QEvent(DestroyMessage()));
}

void QtWindow::requestClose() {
  destroyNow();
}

void QtWindow::destroyNow() {
  if (!destroy_.begin()) return;
  widget_->hide();
  for (QtWindow* owned : system_.ownedBy(this))
    owned->destroyNow();
  run(handlers_.closing);
  tray_.reset();  // if it is still there
  stopTimers();
  if (manualDrag_) widget_->releaseMouse();
  destroy_.finish();
  system_.windowDestroyed(this);
  releaseWhenIdle();
}

void QtWindow::releaseWhenIdle() {
  if (runningHandlers_ > 0 || released_) return;
  released_ = true;
  system_.release(this);
}

}  // namespace platform::qt
