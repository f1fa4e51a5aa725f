/*
 * Reads the local time, converts it to FILETIME ticks, adds shift_ seconds as 100 ns units (3600
 * becomes 36,000,000,000) and converts back, so hours, days, months and years roll over correctly;
 * the milliseconds are dropped.
 */
#include "shifted_clock.h"

#include <windows.h>

#include <cstdint>

namespace test_build {

platform::LocalDateTime ShiftedClock::now() const {
  SYSTEMTIME local;
  GetLocalTime(&local);
  FILETIME ticks;
  SystemTimeToFileTime(&local, &ticks);
  ULARGE_INTEGER value;
  value.LowPart = ticks.dwLowDateTime;
  value.HighPart = ticks.dwHighDateTime;
  value.QuadPart += static_cast<std::uint64_t>(shift_ * 10000000LL);  // 100 ns units
  ticks.dwLowDateTime = value.LowPart;
  ticks.dwHighDateTime = value.HighPart;
  FileTimeToSystemTime(&ticks, &local);
  return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

}  // namespace test_build
