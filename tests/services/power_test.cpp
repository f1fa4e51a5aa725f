/*
 * Checks that services::RequestPowerAction maps action codes 1 to 5 onto power requests through a
 * recording power object. That object logs each preparing step and each request as a call, and can
 * be set to fail preparation or refuse the request. A valid code prepares first and then requests
 * once, while an invalid code records nothing at all.
 */
#include "services/power.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/recording_power.h"

using platform::PowerRequest;
using Step = testing_support::RecordingPower::Step;
using Call = testing_support::RecordingPower::Call;

TEST(Power, EachCodePreparesThenRequestsOnce) {
  struct Row {
    const char* name;
    int action;
    PowerRequest request;
  };
  const Row rows[] = {
      {"1 power off", 1, PowerRequest::PowerOff},  {"2 restart", 2, PowerRequest::Reboot},
      {"3 log off", 3, PowerRequest::LogOff},      {"4 sleep", 4, PowerRequest::Suspend},
      {"5 hibernate", 5, PowerRequest::Hibernate},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testing_support::RecordingPower power;
    EXPECT_TRUE(services::RequestPowerAction(power, row.action));
    EXPECT_EQ(power.calls, (std::vector<Call>{{Step::Prepare, row.request, false},
                                              {Step::Request, row.request, false}}));

    power.calls.clear();
    // With forced set, only the last recorded call is checked, and it must be the request carrying
    // true.
    EXPECT_TRUE(services::RequestPowerAction(power, row.action, true));  // forced
    ASSERT_FALSE(power.calls.empty());
    EXPECT_EQ(power.calls.back(), (Call{Step::Request, row.request, true}));
  }
}

TEST(Power, InvalidCodesRequestNothing) {
  for (int action : {0, -1, 6, 100, INT32_MIN}) {
    SCOPED_TRACE(action);
    testing_support::RecordingPower power;
    EXPECT_FALSE(services::RequestPowerAction(power, action));
    EXPECT_TRUE(power.calls.empty());  // not even the preparing step
  }
}

TEST(Power, FailedStepRequestsNothing) {
  testing_support::RecordingPower power;
  power.prepared = false;
  for (int action = 1; action <= 5; ++action) {
    EXPECT_FALSE(services::RequestPowerAction(power, action));
  }
  // Five actions with preparation failing leave exactly five calls: one prepare each and no
  // request.
  EXPECT_EQ(power.calls.size(), std::size_t{5});
  for (const Call& call : power.calls)
    EXPECT_EQ(call.step, Step::Prepare);
}

TEST(Power, RefusedRequestIsFalse) {
  testing_support::RecordingPower power;
  power.accepted = false;
  EXPECT_FALSE(services::RequestPowerAction(power, 2));
  // A refused request still records both steps, the prepare and then the request whose refusal
  // makes the result false.
  EXPECT_EQ(power.calls.size(), std::size_t{2});
}
