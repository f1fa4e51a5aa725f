// The test process's own threads and CPU time, as Windows reports them (under Wine: the threads
// of the Windows side, the program's and Wine's own).
#pragma once

#include <windows.h>
// Needs the types of windows.h first.
#include <tlhelp32.h>

#include <algorithm>
#include <cctype>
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

// The name of the module holding the address, without its folder, in lower case; empty when none.
inline std::string ModuleOf(const void* address) {
  HMODULE module = nullptr;
  wchar_t path[MAX_PATH] = L"";
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCWSTR>(address), &module) ||
      !GetModuleFileNameW(module, path, MAX_PATH)) {
    return {};
  }
  std::string name;
  for (const wchar_t* c = path; *c; ++c) {
    if (*c == L'\\' || *c == L'/') {
      name.clear();
    } else {
      name += static_cast<char>(*c < 128 ? std::tolower(static_cast<int>(*c)) : '?');
    }
  }
  return name;
}

// The thread is one the system (Wine, Windows) started for itself and keeps as it sees fit: it
// begins in a system DLL. The program's own begin in the program (CreateThread) or in the C
// runtime (std::thread, through _beginthreadex).
inline bool SystemsOwn(DWORD id) {
  const void* start = StartAddress(id);
  if (!start) return false;
  const std::string module = ModuleOf(start);
  return !module.empty() && module != ModuleOf(reinterpret_cast<const void*>(&SystemsOwn)) &&
         module != "msvcrt.dll" && module != "ucrtbase.dll";
}

// The program's threads that are not among `before`, one a line (for a failure's message);
// empty when there is none.
inline std::string NewThreads(const std::vector<DWORD>& before) {
  std::string text;
  for (const DWORD id : ThreadIds()) {
    if (std::find(before.begin(), before.end(), id) != before.end() || SystemsOwn(id)) continue;
    char line[80];
    std::snprintf(line, sizeof line, "thread %lu started at %p", static_cast<unsigned long>(id),
                  StartAddress(id));
    text += line;
    text += " in " + ModuleOf(StartAddress(id));
    text += "\n";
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
