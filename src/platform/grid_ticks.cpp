/*
 * Keeps each timer's function in ticks_ under an id, and its schedule in grid_, a TickGrid. start
 * and stop change both together. wait tells the backend how long to sleep until the grid point at
 * which the earliest timer falls due. runDue then takes the due entries from the grid, rearms the
 * backend and calls the functions that are still current.
 */
#include "platform/grid_ticks.h"

#include <algorithm>
#include <vector>

namespace platform {

int GridTicks::start(int rank, int milliseconds, std::function<void()> tick) {
  // Ids count up from 1 and are never handed out twice, so a stale id can never stop a newer
  // timer.
  const int id = ++ids_;
  ticks_[id] = std::move(tick);
  grid_.start(id, rank, std::chrono::milliseconds(milliseconds), std::chrono::steady_clock::now());
  return id;
}

void GridTicks::stop(int id) {
  grid_.stop(id);
  ticks_.erase(id);
}

bool GridTicks::due() const {
  const auto earliest = grid_.earliest();
  // A timer due up to kTolerance (2 ms) from now already counts as due.
  return earliest && *earliest <= std::chrono::steady_clock::now() + kTolerance;
}

std::optional<std::chrono::milliseconds> GridTicks::wait(std::chrono::system_clock::time_point wall,
                                                         std::chrono::nanoseconds step) const {
  using SystemDuration = std::chrono::system_clock::duration;
  const auto earliest = grid_.earliest();
  if (!earliest) return std::nullopt;
  // Clamped at zero, so an overdue timer waits from the wall clock's now rather than a moment in
  // the past.
  const auto untilDue =
      std::max(*earliest - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration{});
  // The steady-clock wait is carried over onto the wall clock, and the tolerance is taken off
  // before NextGridPoint picks the point on the 50 ms grid with its 1 ms phase.
  const auto point = NextGridPoint(wall + std::chrono::duration_cast<SystemDuration>(untilDue) -
                                       std::chrono::duration_cast<SystemDuration>(kTolerance),
                                   step, kPhase);
  // Rounded up to whole milliseconds, so the backend's timer never fires before the point; a point
  // already passed gives zero.
  return std::max(std::chrono::ceil<std::chrono::milliseconds>(point - wall),
                  std::chrono::milliseconds::zero());
}

void GridTicks::runDue(const std::function<void()>& rearm) {
  const std::vector<TickGrid::Due> due = grid_.take(std::chrono::steady_clock::now(), kTolerance);
  rearm();
  for (const TickGrid::Due& one : due) {
    // An entry is skipped when an earlier handler in the same pass stopped or restarted that
    // timer, as grid_.current reports.
    if (!grid_.current(one)) continue;
    auto found = ticks_.find(one.id);
    if (found == ticks_.end()) continue;
    const std::function<void()> tick = found->second;  // the handler may stop its own timer
    // A timer started with an empty function stays on the grid but calls nothing.
    if (tick) tick();
  }
}

}  // namespace platform
