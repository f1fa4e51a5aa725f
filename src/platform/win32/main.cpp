// 自动关机: shuts the computer down, restarts it, logs off, suspends or rings an alarm at a time
// of day that the user sets. Reads no command line, no configuration and no saved state.
// The Windows program: Win32 windows and message boxes, the skinned look, sound through waveOut
// and files through CreateFileW (RunProgram); chosen here, power through the system's own
// ExitWindowsEx and SetSystemPowerState and the local clock.
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_power.h"
#include "platform/win32/win32_program.h"

int main() {
  const platform::win32::Win32Clock clock;
  return platform::win32::RunProgram(platform::win32::SystemPowerApi(), clock);
}
