#include "platform/win32/win32_power.h"

namespace platform::win32 {

// The structure of the version query, whose size field is 148.
static_assert(sizeof(OSVERSIONINFOA) == 148);

bool Win32Power::IsNtFamily() const {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  // A failed query leaves the structure zero-filled, which reads as a platform other than NT.
  api_.GetVersionExA(&version);
  return version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

bool Win32Power::prepare(PowerRequest) {
  if (!IsNtFamily()) return true;
  HANDLE token = nullptr;
  if (!api_.OpenProcessToken(api_.GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY,
                             &token)) {
    return false;
  }
  // Zero if the lookup fails: its own result is not looked at, the last error below tells.
  LUID shutdown{};
  api_.LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &shutdown);
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Luid = shutdown;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  // It succeeds even when the privilege is not granted; only the last error says so
  // (ERROR_NOT_ALL_ASSIGNED).
  api_.AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
  const bool enabled = api_.GetLastError() == ERROR_SUCCESS;
  api_.CloseHandle(token);
  return enabled;
}

bool Win32Power::request(PowerRequest request, bool force) {
  const UINT forced = force ? EWX_FORCE : 0;
  switch (request) {
    case PowerRequest::PowerOff:
      // On the NT family EWX_SHUTDOWN alone would halt the machine without switching it off.
      return ExitWindowsWith((IsNtFamily() ? EWX_POWEROFF : EWX_SHUTDOWN) | forced);
    case PowerRequest::Reboot:
      return ExitWindowsWith(EWX_REBOOT | forced);
    case PowerRequest::LogOff:
      return ExitWindowsWith(EWX_LOGOFF | forced);
    // Still exported by kernel32 on current Windows, which ignores the force argument since Vista.
    case PowerRequest::Suspend:
      return api_.SetSystemPowerState(TRUE, force ? TRUE : FALSE) != FALSE;
    case PowerRequest::Hibernate:
      return api_.SetSystemPowerState(FALSE, force ? TRUE : FALSE) != FALSE;
  }
  return false;  // not a request at all
}

bool Win32Power::ExitWindowsWith(UINT flags) const {
  return api_.ExitWindowsEx(flags, 0) != FALSE;
}

}  // namespace platform::win32
