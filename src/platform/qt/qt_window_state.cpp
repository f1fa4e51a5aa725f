// A window on the screen: shown or hidden, its position, in front.
#include <QGuiApplication>
#include <QScreen>

#include "platform/qt/qt_window.h"
#include "platform/qt/wayland_session.h"
#include "platform/qt/x11_start_state.h"

namespace platform::qt {

void QtWindow::centre() {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  widget_->move(area.x() + (area.width() - form_.width) / 2,
                area.y() + (area.height() - form_.height) / 2);
}

bool QtWindow::visible() const {
  return widget_ && widget_->isVisible();
}

void QtWindow::show() {
  if (!widget_ || destroyed()) return;
  if (!firstShow_) {
    // A minimised window is shown still minimised; any other comes back as it was when hidden,
    // whatever Qt last asked of the window manager.
    if (!widget_->isVisible() && !(widget_->windowState() & Qt::WindowMinimized)) {
      ClearIconicStart(*widget_);
    }
    widget_->show();
    return;
  }
  firstShow_ = false;
  if (storedPosition_ == WindowPosition::Minimised) {
    widget_->showMinimized();
  } else if (storedPosition_ == WindowPosition::Maximised && form_.maximisable) {
    widget_->showMaximized();
  } else {
    widget_->show();
  }
}

void QtWindow::hide() {
  if (!widget_ || destroyed()) return;
  // With a tray icon but no notification area to show it, a hidden window could never be
  // brought back: it stays on the task bar, minimised, instead; on screen where the program may
  // not minimise it.
  if (tray_ && !tray_->hostAvailable()) {
    if (MayMinimise() && !widget_->isMinimized()) widget_->showMinimized();
    return;
  }
  widget_->hide();
}

void QtWindow::setPosition(WindowPosition position) {
  storedPosition_ = position;
  if (!visible()) return;  // an invisible window only keeps it
  switch (storedPosition_) {
    case WindowPosition::Normal:
      widget_->showNormal();
      break;
    case WindowPosition::Centred:
      widget_->showNormal();
      centre();
      break;
    case WindowPosition::Minimised:
      if (MayMinimise()) widget_->showMinimized();
      break;
    case WindowPosition::Maximised:
      if (form_.maximisable) widget_->showMaximized();
      break;
  }
}

WindowPosition QtWindow::position() const {
  if (!widget_) return WindowPosition::Normal;
  if (widget_->isMinimized()) return WindowPosition::Minimised;
  if (widget_->isMaximized()) return WindowPosition::Maximised;
  return WindowPosition::Normal;
}

void QtWindow::bringToFront() {
  if (!widget_ || destroyed()) return;
  if (widget_->isMinimized()) widget_->showNormal();
  widget_->show();
  widget_->raise();
  widget_->activateWindow();
}

}  // namespace platform::qt
