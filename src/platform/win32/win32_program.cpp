/*
 * Builds the Windows services around the power table and clock it is given, loads the main window
 * through them and runs the message loop until the program ends. Every service lives on this
 * function's stack, so each one outlives the loop, and playback is stopped once the loop returns.
 */
#include "platform/win32/win32_program.h"

#include <windows.h>

#include "app/main_window.h"
#include "platform/win32/wave_output.h"
#include "platform/win32/win32_control_look.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_message_box.h"
#include "platform/win32/win32_window_system.h"
#include "services/player.h"
#include "services/services.h"

namespace platform::win32 {

int RunProgram(const PowerApi& powerApi, const Clock& clock) {
  Win32WindowSystem windows;
  Win32MessageBoxes messageBoxes;
  Win32ControlLook look;
  Win32Power power(powerApi);
  WaveOutput sound(SystemWaveOutApi());
  Win32Files files;
  // Built from the sound output and files above, and `services` from all of these, so the
  // declaration order must stay as it is.
  services::PlayerSlot player(sound, files);
  services::Services services{windows, messageBoxes, clock, power, player, look};

  Window* mainWindow = app::LoadMainWindow(services);
  // A null window means loading failed: with no window to own it, the message box has no owner,
  // and the exit code is 1.
  if (!mainWindow) {
    MessageBoxW(nullptr, L"无法创建主窗口。", L"自动关机", MB_ICONSTOP | MB_TASKMODAL);
    return 1;
  }
  mainWindow->show();
  windows.run();
  services::StopPlayback(player);  // no sound outlives the program
  return 0;
}

}  // namespace platform::win32
