// What the process holds: its threads and its open descriptors (handles on Windows); and the
// processor time it has used. Linux reads /proc; Windows asks the system.
#pragma once

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>
#else
#include <time.h>
#endif

#include <chrono>
#include <filesystem>
#include <ostream>
#include <thread>
#include <vector>

namespace testing_support {

struct Held {
  int threads = 0;
  int descriptors = 0;
  friend bool operator==(Held, Held) = default;
  friend std::ostream& operator<<(std::ostream& out, Held held) {
    return out << held.threads << " threads, " << held.descriptors << " descriptors";
  }
};

#ifdef _WIN32

inline int ThreadsOfThisProcess() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  int count = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    count += entry.th32OwnerProcessID == GetCurrentProcessId() ? 1 : 0;
  }
  CloseHandle(snapshot);
  return count;
}

// The handles this process holds, from the system's list of every process's handles
// (SystemExtendedHandleInformation); GetProcessHandleCount says 0 under Wine.
inline int HandlesOfThisProcess() {
  struct Entry {
    void* object;
    ULONG_PTR process;
    ULONG_PTR handle;
    ULONG access;
    USHORT creatorBackTrace;
    USHORT objectType;
    ULONG attributes;
    ULONG reserved;
  };
  struct Table {
    ULONG_PTR count;
    ULONG_PTR reserved;
    Entry entries[1];
  };
  using Query = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);
  constexpr ULONG kExtendedHandles = 64;
  constexpr LONG kTooSmall = static_cast<LONG>(0xC0000004);
  const auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
  if (!query) return -1;
  std::vector<unsigned char> buffer(1 << 16);
  LONG status = 0;
  ULONG needed = 0;
  while ((status = query(kExtendedHandles, buffer.data(), static_cast<ULONG>(buffer.size()),
                         &needed)) == kTooSmall) {
    buffer.resize(buffer.size() * 2);
  }
  if (status != 0) return -1;
  const auto* table = reinterpret_cast<const Table*>(buffer.data());
  int count = 0;
  for (ULONG_PTR i = 0; i < table->count; ++i)
    count += table->entries[i].process == GetCurrentProcessId() ? 1 : 0;
  return count;
}

// The list of handles holds none for itself: the counts compare as they are.
inline Held HeldNow() {
  return {ThreadsOfThisProcess(), HandlesOfThisProcess()};
}

inline double ProcessCpuSeconds() {
  FILETIME created{}, exited{}, kernel{}, user{};
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  const auto ticks = [](FILETIME time) {  // 100 ns each
    return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
                               time.dwLowDateTime);
  };
  return (ticks(kernel) + ticks(user)) / 1e7;
}

#else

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

inline double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

#endif

// A joined thread may still be listed while the system finishes it: waits up to the limit for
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

}  // namespace testing_support
