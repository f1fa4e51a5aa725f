// Power requests on Windows: ExitWindowsEx for power off, restart and log off,
// SetSystemPowerState for sleep and hibernate, each after enabling the shutdown privilege.
#pragma once

#include <windows.h>

#include "platform/power_backend.h"

namespace platform::win32 {

// Every Win32 entry point that a power request goes through, and nothing else reaches them. The
// program runs on SystemPowerApi(); tests hand in a table of recorders, so no test can act on the
// machine it runs on.
struct PowerApi {
  BOOL(WINAPI* GetVersionExA)(OSVERSIONINFOA* version);
  HANDLE(WINAPI* GetCurrentProcess)();
  BOOL(WINAPI* OpenProcessToken)(HANDLE process, DWORD access, HANDLE* token);
  BOOL(WINAPI* LookupPrivilegeValueA)(const char* system, const char* name, LUID* luid);
  BOOL(WINAPI* AdjustTokenPrivileges)
  (HANDLE token, BOOL disableAll, TOKEN_PRIVILEGES* state, DWORD bufferLength,
   TOKEN_PRIVILEGES* previousState, DWORD* returnLength);
  DWORD(WINAPI* GetLastError)();
  BOOL(WINAPI* CloseHandle)(HANDLE handle);
  BOOL(WINAPI* ExitWindowsEx)(UINT flags, DWORD reserved);
  BOOL(WINAPI* SetSystemPowerState)(BOOL suspend, BOOL force);
};

// The system's own entry points: for the program only.
const PowerApi& SystemPowerApi();

class Win32Power final : public PowerBackend {
 public:
  explicit Win32Power(const PowerApi& api) : api_(api) {}

  // Enables SeShutdownPrivilege in the process token; off the NT family there is nothing to
  // enable. Fails when the token cannot be opened or the privilege is not granted.
  bool prepare(PowerRequest request) override;
  // One ExitWindowsEx or SetSystemPowerState call; true when it reports success.
  bool request(PowerRequest request, bool force) override;

 private:
  bool IsNtFamily() const;
  bool ExitWindowsWith(UINT flags) const;

  const PowerApi& api_;
};

}  // namespace platform::win32
