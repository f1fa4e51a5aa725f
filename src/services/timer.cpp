/*
 * Clamps and applies timer periods, restarting a timer only when its period really changes.
 */
#include "services/timer.h"

#include <algorithm>

namespace services {

void SetPeriod(platform::Timers& timers, std::string_view timer, int milliseconds) {
  milliseconds = std::max(milliseconds, 0);
  // Skipping an equal period keeps a running timer's rhythm.
  if (milliseconds == timers.period(timer)) return;
  timers.restartTimer(timer, milliseconds);
}

int Period(const platform::Timers& timers, std::string_view timer) {
  return timers.period(timer);
}

}  // namespace services
