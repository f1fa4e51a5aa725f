// Moving a window by its background, labels, picture boxes and group boxes.
#include <QMouseEvent>
#include <QWindow>

#include "platform/qt/qt_window.h"

namespace platform::qt {
namespace {

// A press here moves the window; a press on a transparent label, a button or an input does not.
bool Draggable(ControlKind kind) {
  return kind == ControlKind::Label || kind == ControlKind::PictureBox ||
         kind == ControlKind::GroupBox;
}

}  // namespace

bool QtWindow::startsDrag(QPoint globalPosition) const {
  for (QWidget* hit = widget_->childAt(widget_->mapFromGlobal(globalPosition));
       hit && hit != widget_; hit = hit->parentWidget()) {
    auto found = formOf_.find(hit);
    if (found != formOf_.end()) return Draggable(found->second->kind);
  }
  return true;  // the window's own background
}

bool QtWindow::dragPress(QMouseEvent& press) {
  const QPoint global = press.globalPosition().toPoint();
  if (!form_.draggable || !startsDrag(global)) return false;
  if (QWindow* handle = widget_->windowHandle(); handle && handle->startSystemMove()) return true;
  // No window manager that moves windows: follow the mouse ourselves.
  manualDrag_ = true;
  dragOffset_ = global - widget_->pos();
  widget_->grabMouse();
  return true;
}

bool QtWindow::dragMove(QMouseEvent& move) {
  if (!manualDrag_) return false;
  widget_->move(move.globalPosition().toPoint() - dragOffset_);
  return true;
}

bool QtWindow::dragRelease() {
  if (!manualDrag_) return false;
  manualDrag_ = false;
  widget_->releaseMouse();
  return true;
}

}  // namespace platform::qt
