// The local clock of the test build, shifted by whole seconds so that a test can bring a full hour
// within a few seconds. Whole seconds keep the ticks' place within each second.
#pragma once

#include "platform/clock.h"

namespace test_build {

class ShiftedClock final : public platform::Clock {
 public:
  explicit ShiftedClock(long long seconds) : shift_(seconds) {}
  platform::LocalDateTime now() const override;

 private:
  long long shift_;
};

}  // namespace test_build
