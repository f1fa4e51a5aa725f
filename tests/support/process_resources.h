// What the process holds, read from /proc: its threads and its open file descriptors; and the
// processor time it has used.
#pragma once

#include <time.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace testing_support {

struct Held {
  int threads = 0;
  int descriptors = 0;
  friend bool operator==(Held, Held) = default;
};

inline int EntriesOf(const char* folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    static_cast<void>(entry);
    ++count;
  }
  return count;
}

// The listing of /proc/self/fd holds a descriptor of its own: every count includes it alike.
inline Held HeldNow() {
  return {EntriesOf("/proc/self/task"), EntriesOf("/proc/self/fd")};
}

// A joined thread may still be listed while the kernel finishes it: waits up to the limit for
// the counts to come back to those before.
inline Held HeldOnceSettled(Held before,
                            std::chrono::milliseconds limit = std::chrono::milliseconds(1000)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  Held now = HeldNow();
  while (!(now == before) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    now = HeldNow();
  }
  return now;
}

inline double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace testing_support
