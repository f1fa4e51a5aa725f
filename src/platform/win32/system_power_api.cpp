// The system's own power entry points, in a file of their own: only a program that names
// SystemPowerApi() links them, so a build that swaps the table does not even import them.
#include "platform/win32/win32_power.h"

namespace platform::win32 {

const PowerApi& SystemPowerApi() {
  static const PowerApi api{
      &::GetVersionExA,         &::GetCurrentProcess,     &::OpenProcessToken,
      &::LookupPrivilegeValueA, &::AdjustTokenPrivileges, &::GetLastError,
      &::CloseHandle,           &::ExitWindowsEx,         &::SetSystemPowerState,
  };
  return api;
}

}  // namespace platform::win32
