// A stop requested on one thread while the stopped thread wakes and destroys its stop_callback:
// the destructor waits for the callback to finish, on a semaphore. Built with this libstdc++'s
// own semaphores (GCC 12.2 for MinGW-w64), that wait misses its wake-up now and then and never
// returns (in most runs of this test); the build uses the POSIX semaphores instead
// (cmake/Windows.cmake).
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stop_token>
#include <thread>

namespace {

constexpr int kRounds = 2000;

// One round: the waiter sleeps on an event that its stop callback sets, the main thread
// requests the stop, the waiter wakes at once and leaves, destroying the callback.
void Round() {
  const HANDLE woken = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::stop_source stop;
  std::thread waiter([&] {
    const std::stop_callback wake(stop.get_token(), [&] { SetEvent(woken); });
    WaitForSingleObject(woken, INFINITE);
  });
  stop.request_stop();
  waiter.join();
  CloseHandle(woken);
}

TEST(StopCallback, ItsDestructorReturnsWhileTheStopIsBeingRequested) {
  std::atomic<int> done = 0;
  std::thread rounds([&] {
    for (int round = 0; round < kRounds; ++round, ++done)
      Round();
  });
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  while (done < kRounds && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (done < kRounds) {
    // A thread hangs for good: nothing to join, end here.
    std::fprintf(stderr, "a stop_callback destructor hangs, after %d rounds of %d\n", done.load(),
                 kRounds);
    std::_Exit(1);
  }
  rounds.join();
}

}  // namespace
