// The timer controls of a window, ticking on the window system's shared grid.
#include "platform/win32/win32_window.h"
#include "platform/win32/win32_window_system.h"

namespace platform::win32 {

int Win32Window::period(std::string_view timer) const {
  return control(timer).period;
}

// Any running tick stops first; the period is stored even when 0 or less, so period() reads it
// back, and only a positive one starts ticks.
void Win32Window::restartTimer(std::string_view timer, int milliseconds) {
  Control& made = control(timer);
  // A non-timer control or a destroyed window changes nothing, period included.
  if (made.form->kind != ControlKind::Timer || destroyed()) return;
  if (made.timerId != 0) system_.stopTicks(made.timerId);
  made.timerId = 0;
  made.period = milliseconds;
  if (milliseconds <= 0) return;
  // Looked up once here; without a handler the ticks still run but do nothing.
  const Handler* handler = findHandler(timer, Event::Tick);
  made.timerId = system_.startTicks(made.timerRank, milliseconds, [this, handler] {
    if (handler) run(*handler);
  });
}

void Win32Window::stopTimers() {
  for (Control* made : order_) {
    if (made->timerId != 0) system_.stopTicks(made->timerId);
    made->timerId = 0;
  }
}

}  // namespace platform::win32
