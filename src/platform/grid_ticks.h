// The timers of a window system: functions ticking together on one TickGrid whose points lie on a
// grid locked to the wall clock. The backend waits for the next point with a single timer of its
// own (wait()) and calls runDue() when it fires, so the program wakes at most once a step however
// many timers run.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>

#include "platform/tick_grid.h"

namespace platform {

class GridTicks {
 public:
  static constexpr std::chrono::nanoseconds kStep = std::chrono::milliseconds(50);  // 20 a second
  static constexpr std::chrono::nanoseconds kPhase = std::chrono::milliseconds(1);  // after each
  static constexpr std::chrono::nanoseconds kTolerance = std::chrono::milliseconds(2);  // ticks now

  // Returns the timer's id; its first tick comes one period later. Lower ranks tick first.
  int start(int rank, int milliseconds, std::function<void()> tick);
  void stop(int id);
  int nextRank() { return ++ranks_; }

  // Whether a timer is due now (within the tolerance).
  bool due() const;
  // How long to wait from the wall clock's now for the grid point at which the earliest timer is
  // due; nothing when no timer runs. The wall clock is read afresh for every point: a step of it
  // (daylight saving, a manual change) moves the grid with it at once, while the wait itself is
  // timed by the steady clock.
  std::optional<std::chrono::milliseconds> wait(std::chrono::system_clock::time_point wall,
                                                std::chrono::nanoseconds step = kStep) const;
  // Takes the timers due now, calls rearm (before the handlers: a handler's modal box keeps the
  // ticks coming), then runs each tick still current.
  void runDue(const std::function<void()>& rearm);

 private:
  TickGrid grid_;
  std::map<int, std::function<void()>> ticks_;
  int ids_ = 0;
  int ranks_ = 0;
};

}  // namespace platform
