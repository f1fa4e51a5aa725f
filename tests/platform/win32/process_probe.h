// The test process's own threads and CPU time, as Windows reports them (under Wine: the threads
// of the Windows side, the program's and Wine's own).
#pragma once

#include <windows.h>
// Needs the types of windows.h first.
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace process_probe {

// The ids of this process's threads now; empty when the system cannot tell.
inline std::vector<DWORD> ThreadIds() {
  std::vector<DWORD> ids;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return ids;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  const DWORD self = GetCurrentProcessId();
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == self) ids.push_back(entry.th32ThreadID);
  }
  CloseHandle(snapshot);
  return ids;
}

// Where the thread started; nullptr when the system cannot tell.
inline void* StartAddress(DWORD id) {
  using Query = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
  const auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread")));
  constexpr int kStartAddress = 9;  // ThreadQuerySetWin32StartAddress
  void* start = nullptr;
  const HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, id);
  if (!query || !thread || query(thread, kStartAddress, &start, sizeof start, nullptr) != 0) {
    start = nullptr;
  }
  if (thread) CloseHandle(thread);
  return start;
}

// The thread runs code of the system's (a DLL's) from its start: one of Wine's or Windows' own,
// which they start and keep as they see fit. The program is linked statically, so every thread
// it starts begins in its own image.
inline bool SystemsOwn(DWORD id) {
  const auto* image = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
  const auto* start = static_cast<const unsigned char*>(StartAddress(id));
  return start && (start < image || start >= image + nt->OptionalHeader.SizeOfImage);
}

// The program's threads that are not among `before`, one a line (for a failure's message);
// empty when there is none.
inline std::string NewThreads(const std::vector<DWORD>& before) {
  std::string text;
  for (const DWORD id : ThreadIds()) {
    if (std::find(before.begin(), before.end(), id) != before.end() || SystemsOwn(id)) continue;
    char line[80];
    std::snprintf(line, sizeof line, "thread %lu started at %p\n", static_cast<unsigned long>(id),
                  StartAddress(id));
    text += line;
  }
  return text;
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
