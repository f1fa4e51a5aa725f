// A clock that walks a list of moments laid out beforehand: each read gives the next moment, and
// after the last one, the last again. The clock tick is its only reader, so a moment held for n
// reads stays in the time box for n clock ticks. A moment may carry a mark: the test's callback
// gets it when that moment is read, in the middle of the clock tick.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/clock.h"

namespace testing_support {

// A moment of June 2025: day 1 to 30, and the second of that day.
inline platform::LocalDateTime JuneMoment(int day, int secondOfDay) {
  return {2025, 6, day, secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60};
}

inline int SecondOf(int hour, int minute, int second) {
  return hour * 3600 + minute * 60 + second;
}

class WalkingClock final : public platform::Clock {
 public:
  platform::LocalDateTime now() const override {
    if (walk_.empty()) return {};
    const Moment& moment = walk_[next_ < walk_.size() ? next_ : walk_.size() - 1];
    last_ = moment.time;
    if (next_ < walk_.size()) {
      ++next_;
      if (moment.mark != 0 && marked) marked(moment.mark);
    }
    return moment.time;
  }
  // The moment the latest read gave.
  const platform::LocalDateTime& last() const { return last_; }

  // The moment, for the next `reads` reads; with a mark, the callback runs at its first read.
  void hold(const platform::LocalDateTime& at, int reads, int mark = 0) {
    for (int i = 0; i < reads; ++i)
      walk_.push_back({at, i == 0 ? mark : 0});
  }
  // Every moment read at least once, the last one included.
  bool done() const { return next_ >= walk_.size(); }
  std::size_t size() const { return walk_.size(); }

  std::function<void(int mark)> marked;

 private:
  struct Moment {
    platform::LocalDateTime time;
    int mark;
  };
  std::vector<Moment> walk_;  // laid out before the walk: reading it allocates nothing
  mutable std::size_t next_ = 0;
  mutable platform::LocalDateTime last_;
};

}  // namespace testing_support
