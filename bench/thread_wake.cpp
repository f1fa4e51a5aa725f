// The floor under PlayMp3's blocking time on this machine: how long it takes to wake threads
// that sleep in poll and wait for them to end, with nothing else to do. A replacing PlayMp3 does
// the same to the three threads of the player it removes (a control thread, a decoder, a
// writer), then starts three new ones.
//   thread_wake [ROUNDS]
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stop_token>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// A thread asleep in poll on an eventfd until its stop token writes to it.
class Sleeper {
 public:
  Sleeper()
      : wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
        thread_([this](std::stop_token stop) { sleep(stop); }) {}
  ~Sleeper() {
    thread_.request_stop();
    thread_.join();
    close(wake_);
  }
  Sleeper(const Sleeper&) = delete;
  Sleeper& operator=(const Sleeper&) = delete;
  void requestStop() { thread_.request_stop(); }

 private:
  void sleep(std::stop_token stop) {
    const std::stop_callback wakeOnStop(stop, [this] {
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
    });
    pollfd fd{wake_, POLLIN, 0};
    while (!stop.stop_requested())
      poll(&fd, 1, -1);
  }

  int wake_;
  std::jthread thread_;
};

void Report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-44s median %7.3f ms, p99 %7.3f ms, max %7.3f ms (%zu)\n", what, ms[ms.size() / 2],
              ms[ms.size() * 99 / 100], ms.back(), ms.size());
}

double Since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 1000;

  // One thread, as asleep as a writer waiting for room in the device.
  std::vector<double> one;
  for (int i = 0; i < rounds; ++i) {
    auto sleeper = std::make_unique<Sleeper>();
    std::this_thread::sleep_for(10ms);
    const auto start = Clock::now();
    sleeper.reset();
    one.push_back(Since(start));
  }
  Report("wake and join one thread asleep in poll", one);

  // Three, replaced by three new ones, as PlayMp3 replaces a player.
  std::vector<double> three;
  auto sleepers = std::make_unique<std::array<Sleeper, 3>>();
  for (int i = 0; i < rounds; ++i) {
    std::this_thread::sleep_for(10ms);
    const auto start = Clock::now();
    for (Sleeper& sleeper : *sleepers)
      sleeper.requestStop();  // all three at once, then each joined
    sleepers.reset();
    sleepers = std::make_unique<std::array<Sleeper, 3>>();
    three.push_back(Since(start));
  }
  Report("wake, join and restart three threads", three);
  return 0;
}
