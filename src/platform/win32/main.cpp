// 自动关机: shuts the computer down, restarts it, logs off, suspends or rings an alarm at a time
// of day that the user sets. Reads no command line, no configuration and no saved state.
// The Windows program: the one place that chooses what the core runs on here, Win32 windows and
// message boxes, the skinned look, power through ExitWindowsEx and SetSystemPowerState, sound
// through waveOut, the local clock and files through CreateFileW.
#include <windows.h>

#include "app/main_window.h"
#include "platform/win32/wave_output.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_control_look.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_message_box.h"
#include "platform/win32/win32_power.h"
#include "platform/win32/win32_window_system.h"
#include "services/player.h"
#include "services/services.h"

int main() {
  platform::win32::Win32WindowSystem windows;
  platform::win32::Win32MessageBoxes messageBoxes;
  platform::win32::Win32ControlLook look;
  platform::win32::Win32Clock clock;
  platform::win32::Win32Power power(platform::win32::SystemPowerApi());
  platform::win32::WaveOutput sound(platform::win32::SystemWaveOutApi());
  platform::win32::Win32Files files;
  services::PlayerSlot player(sound, files);
  services::Services services{windows, messageBoxes, clock, power, player, look};

  platform::Window* mainWindow = app::LoadMainWindow(services);
  if (!mainWindow) {
    MessageBoxW(nullptr, L"无法创建主窗口。", L"自动关机", MB_ICONSTOP | MB_TASKMODAL);
    return 1;
  }
  mainWindow->show();
  windows.run();
  services::StopPlayback(player);  // no sound outlives the program
  return 0;
}
