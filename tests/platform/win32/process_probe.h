// The test process's own threads and CPU time, as Windows reports them (under Wine: the threads
// of the Windows side, the program's and Wine's own).
#pragma once

#include <windows.h>
// Needs the types of windows.h first.
#include <tlhelp32.h>

#include <algorithm>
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

inline int Threads() {
  return static_cast<int>(ThreadIds().size());
}

// The threads that are not among `before`, with the names Wine gives its own, for a failure's
// message.
inline std::string NewThreads(const std::vector<DWORD>& before) {
  std::string text;
  for (const DWORD id : ThreadIds()) {
    if (std::find(before.begin(), before.end(), id) != before.end()) continue;
    text += "thread " + std::to_string(id);
    // Windows 10's call, not in every SDK's headers.
    using Describe = HRESULT(WINAPI*)(HANDLE, PWSTR*);
    const auto describe = reinterpret_cast<Describe>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
    const HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, id);
    PWSTR name = nullptr;
    if (describe && thread && SUCCEEDED(describe(thread, &name)) && name) {
      text += " ";
      for (const wchar_t* c = name; *c; ++c)
        text += *c < 128 ? static_cast<char>(*c) : '?';
      LocalFree(name);
    }
    if (thread) CloseHandle(thread);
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
