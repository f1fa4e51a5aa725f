// The test process's own threads and CPU time, as Windows reports them (under Wine: the threads
// of the Windows side, the program's and Wine's own).
#pragma once

#include <windows.h>
// Needs the types of windows.h first.
#include <tlhelp32.h>

namespace process_probe {

// Threads of this process now; -1 when the system cannot tell.
inline int Threads() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  const DWORD self = GetCurrentProcessId();
  int count = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == self) ++count;
  }
  CloseHandle(snapshot);
  return count;
}

// User and kernel time of the whole process so far, in seconds.
inline double CpuSeconds() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return -1;
  const auto seconds = [](FILETIME time) {
    const ULONGLONG ticks = static_cast<ULONGLONG>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
    return static_cast<double>(ticks) / 1e7;  // 100 ns each
  };
  return seconds(kernel) + seconds(user);
}

}  // namespace process_probe
