/*
 * Checks TickGrid, which holds periodic timers by id and rank and hands out the ones due at a
 * given time, and NextGridPoint, which finds the next point of a wall-clock grid. Each TickGrid
 * test starts timers at kStart and then calls take with a time and a tolerance. It then checks the
 * ids returned, the next tick, and whether ticks handed out earlier stay current after stop,
 * restart or a later take.
 */
#include "platform/tick_grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace std::chrono_literals;
using platform::TickGrid;

namespace {

// Keeps only the ids, in the order take returned them, so a whole result compares as one vector.
std::vector<int> Ids(const std::vector<TickGrid::Due>& due) {
  std::vector<int> ids;
  for (const auto& one : due)
    ids.push_back(one.id);
  return ids;
}

const TickGrid::TimePoint kStart{};

}  // namespace

TEST(TickGrid, FirstTickOnePeriodLater) {
  TickGrid grid;
  grid.start(1, 1, 10ms, kStart);
  EXPECT_TRUE(Ids(grid.take(kStart + 5ms, 2ms)).empty());
  // 9 ms plus the 2 ms tolerance reaches the 10 ms tick; the next tick is then due a period after
  // 9 ms, at 19 ms.
  EXPECT_EQ(Ids(grid.take(kStart + 9ms, 2ms)), std::vector<int>{1});  // within the tolerance
  ASSERT_TRUE(grid.earliest());
  EXPECT_EQ(*grid.earliest(), kStart + 19ms);
}

TEST(TickGrid, DueTimersTickInRankOrderOncePerPoint) {
  TickGrid grid;
  grid.start(30, 3, 10ms, kStart);
  grid.start(10, 1, 10ms, kStart);
  grid.start(20, 2, 1000ms, kStart);
  // Rank, not start order, sets the order: 10 has rank 1 and 30 has rank 3, while 20's 1000 ms
  // period is not up at 31 ms.
  EXPECT_EQ(Ids(grid.take(kStart + 31ms, 0ms)), (std::vector<int>{10, 30}));
  // A long pause: each due timer ticks once, missed ticks are not made up.
  EXPECT_EQ(Ids(grid.take(kStart + 5000ms, 0ms)), (std::vector<int>{10, 20, 30}));
  // Each timer's next tick now lies a full period after 5000 ms.
  EXPECT_TRUE(Ids(grid.take(kStart + 5001ms, 0ms)).empty());
}

TEST(TickGrid, RestartAndStopInvalidateHandedOutTicks) {
  TickGrid grid;
  grid.start(1, 1, 10ms, kStart);
  grid.start(2, 2, 10ms, kStart);
  const auto due = grid.take(kStart + 10ms, 0ms);
  ASSERT_EQ(due.size(), std::size_t{2});
  grid.stop(1);
  grid.start(2, 2, 10ms, kStart + 10ms);  // restarted: its first tick is a period away again
  EXPECT_FALSE(grid.current(due[0]));
  EXPECT_FALSE(grid.current(due[1]));
  EXPECT_FALSE(grid.running(1));
  EXPECT_TRUE(grid.running(2));
  // The restart at 10 ms puts timer 2's first tick at 20 ms, and timer 1 is stopped.
  EXPECT_TRUE(Ids(grid.take(kStart + 15ms, 0ms)).empty());
}

TEST(TickGrid, TickTakenAgainByANestedLoopIsNotCurrent) {
  TickGrid grid;
  grid.start(1, 1, 10ms, kStart);
  const auto outer = grid.take(kStart + 10ms, 0ms);
  const auto nested = grid.take(kStart + 41ms, 0ms);
  ASSERT_EQ(outer.size(), std::size_t{1});
  ASSERT_EQ(nested.size(), std::size_t{1});
  EXPECT_FALSE(grid.current(outer[0]));
  EXPECT_TRUE(grid.current(nested[0]));
  grid.stop(1);
  EXPECT_TRUE(grid.empty());
  EXPECT_FALSE(grid.earliest());
}

TEST(TickGrid, GridPointsLockToTheWallClock) {
  // Points lie 1 ms after each multiple of 31.25 ms, so 1 ms after every whole second.
  constexpr std::int64_t second = 1'000'000'000'000'000;  // a whole second, in microseconds
  struct Row {
    const char* name;
    std::int64_t atUs;
    std::int64_t pointUs;
  };
  const Row rows[] = {
      {"just after a second", second + 500, second + 1'000},
      {"on a point", second + 1'000, second + 1'000},
      {"between points", second + 20'000, second + 32'250},
      {"before the epoch", -40'000, -30'250},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::chrono::system_clock::time_point at{
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::microseconds(row.atUs))};
    // Worked rows: 20'000 us rounds up to the point at 31'250 + 1'000, and -40'000 rounds up to
    // -31'250 + 1'000.
    const auto point = platform::NextGridPoint(at, 31'250us, 1ms);
    EXPECT_EQ(
        std::chrono::duration_cast<std::chrono::microseconds>(point.time_since_epoch()).count(),
        row.pointUs);
  }
}
