#include "services/timer.h"

#include <gtest/gtest.h>

#include "support/fake_window.h"

TEST(Timer, PeriodRules) {
  platform::WindowForm form{.name = "Timers"};
  form.controls = {{.kind = platform::ControlKind::Timer, .name = "时钟1"}};
  testing_support::FakeWindow window(form);
  auto& timer = window.at("时钟1");

  services::SetPeriod(window, "时钟1", 0);  // already stopped: nothing
  EXPECT_EQ(timer.restarts, 0);

  services::SetPeriod(window, "时钟1", 10);
  EXPECT_EQ(timer.restarts, 1);
  EXPECT_EQ(services::Period(window, "时钟1"), 10);

  services::SetPeriod(window, "时钟1", 10);  // the same period keeps the rhythm
  EXPECT_EQ(timer.restarts, 1);

  services::SetPeriod(window, "时钟1", 25);  // a change restarts
  EXPECT_EQ(timer.restarts, 2);
  EXPECT_EQ(timer.period, 25);

  services::SetPeriod(window, "时钟1", -5);  // negative counts as 0: stopped
  EXPECT_EQ(timer.restarts, 3);
  EXPECT_EQ(timer.period, 0);

  services::SetPeriod(window, "时钟1", -1);  // still 0: nothing
  EXPECT_EQ(timer.restarts, 3);
}
