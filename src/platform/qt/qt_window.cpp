// Making a window, running its handlers and routing its events to the file of each job.
#include "platform/qt/qt_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_window_system.h"
#include "platform/qt/x11_caption.h"

namespace platform::qt {
namespace {

bool Declares(const std::vector<Event>& events, Event event) {
  return std::find(events.begin(), events.end(), event) != events.end();
}

// A name found among the controls is judged by that control's events alone. Only a name that is no
// control is looked up among the menu items, by caption.
bool DeclaresEvent(const WindowForm& form, std::string_view control, Event event) {
  if (const ControlForm* found = FindControl(form, control)) return Declares(found->events, event);
  return std::any_of(form.menu.begin(), form.menu.end(), [&](const MenuItemForm& item) {
    return item.caption == control && Declares(item.events, event);
  });
}

// Starts from a plain top-level window, and each switch of the form adds one hint to it.
Qt::WindowFlags FlagsOf(const WindowForm& form) {
  Qt::WindowFlags flags = Qt::Window;
  if (!form.frame) flags |= Qt::FramelessWindowHint;
  if (form.minimisable) flags |= Qt::WindowMinimizeButtonHint;
  if (form.maximisable) flags |= Qt::WindowMaximizeButtonHint;
  if (form.alwaysOnTop) flags |= Qt::WindowStaysOnTopHint;
  if (!form.taskbarButton) flags |= Qt::Tool;
  return flags;
}

}  // namespace

void QtWindow::Unknown(const char* what, std::string_view name) {
  std::fprintf(stderr, "autoshutdown: no %s named \"%.*s\" in this window\n", what,
               static_cast<int>(name.size()), name.data());
  std::abort();
}

QtWindow::QtWindow(QtWindowSystem& system, const WindowForm& form, WindowHandlers handlers,
                   QtWindow* owner)
    : system_(system),
      form_(form),
      handlers_(std::move(handlers)),
      owner_(owner),
      menu_(form_.menu),
      storedPosition_(form_.position) {
  // Every bound handler is checked before any widget is made. A binding to an event the form does
  // not declare stops the program at once, instead of silently never running.
  for (const ControlHandler& bound : handlers_.controls) {
    if (!DeclaresEvent(form_, bound.control, bound.event)) Unknown("event", bound.control);
  }
  // An owned window takes its owner's widget as parent. A window with no owner is top-level.
  widget_ = new QWidget(owner ? owner->widget() : nullptr, FlagsOf(form_));
  widget_->setObjectName(ToQString(form_.name));
  widget_->setWindowTitle(ToQString(form_.caption));
  widget_->setFixedSize(form_.width, form_.height);
  QPalette palette = widget_->palette();
  palette.setColor(QPalette::Window, ToQColor(form_.background));
  widget_->setPalette(palette);
  widget_->setAutoFillBackground(true);
  icon_ = ToQPixmap(form_.icon);
  if (!icon_.isNull()) {
    widget_->setWindowIcon(QIcon(icon_));
    // The first window with an icon also sets it for the application, so windows made later
    // without an icon of their own show this one.
    if (QApplication::windowIcon().isNull()) QApplication::setWindowIcon(QIcon(icon_));
  }
  if (form_.centred) centre();
  createControls();
  widget_->installEventFilter(this);
  bindEvents();
}

QtWindow::~QtWindow() {
  stopTimers();
  delete widget_.data();
}

// The search is linear, and the first binding for a control and event wins.
const Handler* QtWindow::findHandler(std::string_view control, Event event) const {
  for (const ControlHandler& bound : handlers_.controls) {
    if (bound.control == control && bound.event == event) return &bound.run;
  }
  return nullptr;
}

void QtWindow::bindEvents() {
  for (auto& [name, made] : controls_) {
    auto* button = qobject_cast<QAbstractButton*>(made.widget);
    // Only buttons are connected here. A Clicked binding on any other kind of control gets no
    // connection in this loop.
    if (const Handler* handler = findHandler(name, Event::Clicked); handler && button) {
      connect(button, &QAbstractButton::clicked, this, [this, handler] { run(*handler); });
    }
  }
}

void QtWindow::run(const Handler& handler) {
  // A destroyed window runs no handler. runningHandlers_ counts nested handlers, so a handler that
  // destroys its own window leaves the release until the handler has returned and the object is no
  // longer on the stack.
  if (!handler || destroyed()) return;
  ++runningHandlers_;
  handler(*this);
  --runningHandlers_;
  if (destroyed()) releaseWhenIdle();
}

void QtWindow::run(std::string_view control, Event event) {
  if (const Handler* handler = findHandler(control, event)) run(*handler);
}

void QtWindow::deliverLoadEvents() {
  run(handlers_.created);
  run(handlers_.positionChanged);
  // Size changed follows; no handler of the program takes it.
}

bool QtWindow::rightPress(QObject* watched) {
  auto found = formOf_.find(watched);
  // A press is swallowed only when the control declares the event; any other right press goes on
  // to Qt.
  if (found == formOf_.end() || !Declares(found->second->events, Event::RightButtonPressed)) {
    return false;
  }
  run(found->second->name, Event::RightButtonPressed);
  return true;
}

bool QtWindow::eventFilter(QObject* watched, QEvent* event) {
  // The filter sees the window's own widget and any object routed to it. Most cases act only for
  // the window itself.
  const bool window = watched == widget_;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto& mouse = static_cast<QMouseEvent&>(*event);
      if (mouse.button() == Qt::RightButton) return rightPress(watched);
      return mouse.button() == Qt::LeftButton && dragPress(mouse);
    }
    case QEvent::MouseMove:
      return window && dragMove(static_cast<QMouseEvent&>(*event));
    case QEvent::MouseButtonRelease:
      return window && dragRelease();
    case QEvent::KeyPress:
      if (!window || !form_.escapeCloses ||
          static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) {
        return false;
      }
      requestClose();
      return true;
    case QEvent::Close:
      if (!window) return false;
      event->ignore();  // the window is destroyed our way, with its closing handler
      requestClose();
      return true;
    case QEvent::Paint:
      if (window) system_.windowPainted();
      return false;
    case QEvent::WinIdChange:
      if (window) KeepEmptyCaption(*widget_);  // Qt has just written its own title
      return false;
    case QEvent::Move:
    case QEvent::WindowStateChange:
      // Moves and changes of state, such as minimising or maximising, both reach the same handler.
      if (window) run(handlers_.positionChanged);
      return false;
    default:
      // Only the window's own widget handles the destroy event type. The event is consumed whether
      // or not destroy_ still calls for destruction.
      if (!window || event->type() != DestroyMessage()) return false;
      if (destroy_.deliver()) destroyNow();
      return true;
  }
}

}  // namespace platform::qt
