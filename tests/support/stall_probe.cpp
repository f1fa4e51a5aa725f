// Tells when the machine itself stopped running: on each processor, a real-time thread pinned to
// it wakes every PERIOD_MS and prints how late a wake-up came when it came at least LATE_MS late:
//   stall CPU MONOTONIC_SECONDS LATE_MS
// (MONOTONIC_SECONDS: when the late wake-up came, on the clock Python's time.monotonic() reads).
// A real-time thread at the highest priority that does almost nothing is late only when its
// processor did not run at all (a virtual machine's processor descheduled by its host, say):
// then every program's threads stopped too, a sound server's real-time threads included.
// "ready" once every thread runs. Without the right to real-time scheduling it prints
// "unavailable" and ends: a late wake-up of an ordinary thread would say nothing of the machine.
//   stall_probe PERIOD_MS LATE_MS        runs until stdin ends
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::mutex printing;

double Seconds(const timespec& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

bool BecomeRealTime(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  const sched_param param{sched_get_priority_max(SCHED_FIFO)};
  return pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0 &&
         pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

void Watch(int cpu, long periodNs, double lateMs) {
  timespec due{};
  clock_gettime(CLOCK_MONOTONIC, &due);
  for (;;) {
    due.tv_nsec += periodNs;
    if (due.tv_nsec >= 1'000'000'000) {
      due.tv_nsec -= 1'000'000'000;
      ++due.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double late = (Seconds(now) - Seconds(due)) * 1000;
    if (late >= lateMs) {
      std::lock_guard lock(printing);
      std::printf("stall %d %.6f %.1f\n", cpu, Seconds(now), late);
      std::fflush(stdout);
    }
    if (late > 1) due = now;  // counted once, not again as a run of late wake-ups
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: stall_probe PERIOD_MS LATE_MS\n");
    return 2;
  }
  const long periodNs = std::atol(argv[1]) * 1'000'000L;
  const double lateMs = std::atof(argv[2]);
  // As RTKit asks of its clients: a real-time thread that keeps a processor for 200 ms without
  // sleeping is ended, so that a fault here can never starve the machine.
  const rlimit rtTime{200'000, 200'000};
  setrlimit(RLIMIT_RTTIME, &rtTime);
  std::vector<int> cpus;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  sched_getaffinity(0, sizeof allowed, &allowed);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
  }
  std::vector<std::thread> watchers;
  std::mutex started;
  int ready = 0;
  bool failed = false;
  for (int cpu : cpus) {
    watchers.emplace_back([&, cpu] {
      const bool realTime = BecomeRealTime(cpu);
      {
        std::lock_guard lock(started);
        ++ready;
        failed = failed || !realTime;
      }
      if (realTime) Watch(cpu, periodNs, lateMs);
    });
    watchers.back().detach();
  }
  for (;;) {
    {
      std::lock_guard lock(started);
      if (ready == static_cast<int>(cpus.size())) break;
    }
    std::this_thread::yield();
  }
  {
    std::lock_guard lock(printing);
    std::printf(failed ? "unavailable\n" : "ready\n");
    std::fflush(stdout);
  }
  if (failed) return 0;
  for (std::string line; std::getline(std::cin, line);) {
  }
  return 0;
}
