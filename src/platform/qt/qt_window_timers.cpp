// The timer controls of a window, ticking on the window system's shared grid.
#include "platform/qt/qt_window.h"
#include "platform/qt/qt_window_system.h"

namespace platform::qt {

int QtWindow::period(std::string_view timer) const {
  return control(timer).period;
}

void QtWindow::restartTimer(std::string_view timer, int milliseconds) {
  Control& made = control(timer);
  if (made.form->kind != ControlKind::Timer || destroyed()) return;
  // Any running ticks stop first, so a restart never leaves two series for one timer. A period of
  // zero or less is stored and leaves the timer stopped.
  if (made.timerId != 0) system_.stopTicks(made.timerId);
  made.timerId = 0;
  made.period = milliseconds;
  if (milliseconds <= 0) return;
  // The handler is found once, here. If there is none, the timer still ticks and does nothing.
  const Handler* handler = findHandler(timer, Event::Tick);
  made.timerId = system_.startTicks(made.timerRank, milliseconds, [this, handler] {
    if (handler) run(*handler);
  });
}

void QtWindow::stopTimers() {
  for (auto& [name, made] : controls_) {
    if (made.timerId != 0) system_.stopTicks(made.timerId);
    made.timerId = 0;
  }
}

}  // namespace platform::qt
