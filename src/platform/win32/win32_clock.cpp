#include "platform/win32/win32_clock.h"

#include <windows.h>

namespace platform::win32 {

LocalDateTime Win32Clock::now() const {
  SYSTEMTIME local;
  GetLocalTime(&local);  // the milliseconds are dropped
  return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

}  // namespace platform::win32
