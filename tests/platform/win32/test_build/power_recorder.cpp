/*
 * Stands in for the program's power calls. Each function in the table from RecordingPowerApi
 * writes its arguments as one timestamped line to the file that OpenPowerLog opened, then reports
 * success without reaching the system. OpenPowerLog has to run first, and main refuses to start
 * when it fails. The answers describe version 6.1 build 7601, hand out fixed process and token
 * values so that later calls can be logged as "process" and "token", and give the shutdown
 * privilege's LUID. AdjustTokenPrivileges sets the last error to success, and Record keeps it, so
 * the GetLastError that follows logs and returns 0.
 */
#include "power_recorder.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace test_build {
namespace {

// Shared by every recorder and set once by OpenPowerLog; the file is opened for appending, so
// lines from several runs pile up in it.
HANDLE powerLog = INVALID_HANDLE_VALUE;
// What GetCurrentProcess gives: the pseudo handle of the calling process.
HANDLE const kProcess = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
// Stands for the process token; never a real handle.
HANDLE const kToken = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(0x7e57));
constexpr DWORD kShutdownPrivilege = 19;  // the LUID Windows gives SeShutdownPrivilege

// Appends one line with the time it was called. The last error is kept: the power logic reads it
// right after AdjustTokenPrivileges, and the write must not change it.
void Record(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Record(const char* format, ...) {
  // Saved before anything else, because the clock read and the WriteFile below may overwrite it.
  const DWORD lastError = ::GetLastError();
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  const std::uint64_t ticks = (std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
  // FILETIME counts 100 ns ticks since 1601. Subtracting the 1970 offset and dividing by 10 gives
  // microseconds, printed as seconds plus a six-digit fraction, e.g. 1234567 µs becomes
  // "1.234567".
  const std::uint64_t microseconds = (ticks - 116444736000000000ULL) / 10;  // since 1970
  char line[256];
  int length = std::snprintf(line, sizeof line, "%" PRIu64 ".%06" PRIu64 " ",
                             microseconds / 1000000, microseconds % 1000000);
  va_list arguments;
  va_start(arguments, format);
  // One byte is held back so that the newline still fits after the formatted text.
  length += std::vsnprintf(line + length, sizeof line - length - 1, format, arguments);
  va_end(arguments);
  line[length++] = '\n';
  DWORD written = 0;
  WriteFile(powerLog, line, static_cast<DWORD>(length), &written, nullptr);
  ::SetLastError(lastError);
}

BOOL WINAPI RecordGetVersionExA(OSVERSIONINFOA* version) {
  // Logs the size field the caller filled in, then reports a fixed version whatever that size was.
  Record("GetVersionExA(%lu)", version->dwOSVersionInfoSize);
  version->dwMajorVersion = 6;
  version->dwMinorVersion = 1;
  version->dwBuildNumber = 7601;
  version->dwPlatformId = VER_PLATFORM_WIN32_NT;
  return TRUE;
}

HANDLE WINAPI RecordGetCurrentProcess() {
  Record("GetCurrentProcess()");
  return kProcess;
}

BOOL WINAPI RecordOpenProcessToken(HANDLE process, DWORD access, HANDLE* token) {
  // Logs "process" only when the caller passes the value that RecordGetCurrentProcess handed out.
  Record("OpenProcessToken(%s,0x%lx)", process == kProcess ? "process" : "other", access);
  *token = kToken;
  return TRUE;
}

BOOL WINAPI RecordLookupPrivilegeValueA(const char* system, const char* name, LUID* luid) {
  Record("LookupPrivilegeValueA(%s,%s)", system ? system : "NULL", name);
  luid->LowPart = kShutdownPrivilege;
  luid->HighPart = 0;
  return TRUE;
}

BOOL WINAPI RecordAdjustTokenPrivileges(HANDLE token, BOOL disableAll, TOKEN_PRIVILEGES* state,
                                        DWORD bufferLength, TOKEN_PRIVILEGES* previous,
                                        DWORD* returnLength) {
  // Logs only the first privilege of state, with its LUID low part and attributes. The last error
  // is then set to success, so the program's GetLastError afterwards reads 0, as when every
  // privilege was granted.
  Record("AdjustTokenPrivileges(%s,%d,%lu:%lu/0x%lx,%lu,%s,%s)",
         token == kToken ? "token" : "other", disableAll, state->PrivilegeCount,
         state->Privileges[0].Luid.LowPart, state->Privileges[0].Attributes, bufferLength,
         previous ? "state" : "NULL", returnLength ? "length" : "NULL");
  ::SetLastError(ERROR_SUCCESS);
  return TRUE;
}

DWORD WINAPI RecordGetLastError() {
  // Reads the error left by the previous recorder before logging; Record preserves it, so the
  // logging does not disturb the value returned.
  const DWORD error = ::GetLastError();
  Record("GetLastError()=%lu", error);
  return error;
}

BOOL WINAPI RecordCloseHandle(HANDLE handle) {
  // Only the token value is named; any other handle logs as "other".
  Record("CloseHandle(%s)", handle == kToken ? "token" : "other");
  return TRUE;
}

BOOL WINAPI RecordExitWindowsEx(UINT flags, DWORD reserved) {
  Record("ExitWindowsEx(0x%x,%lu)", flags, reserved);
  return TRUE;
}

BOOL WINAPI RecordSetSystemPowerState(BOOL suspend, BOOL force) {
  Record("SetSystemPowerState(%d,%d)", suspend, force);
  return TRUE;
}

}  // namespace

bool OpenPowerLog(const std::string& path) {
  powerLog = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return powerLog != INVALID_HANDLE_VALUE;
}

const platform::win32::PowerApi& RecordingPowerApi() {
  // A function-local static built on the first call; its initializers are positional, so they
  // follow PowerApi's field order.
  static const platform::win32::PowerApi api{
      &RecordGetVersionExA,         &RecordGetCurrentProcess,     &RecordOpenProcessToken,
      &RecordLookupPrivilegeValueA, &RecordAdjustTokenPrivileges, &RecordGetLastError,
      &RecordCloseHandle,           &RecordExitWindowsEx,         &RecordSetSystemPowerState,
  };
  return api;
}

}  // namespace test_build
