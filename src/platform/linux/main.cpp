// 自动关机: shuts the computer down, restarts it, logs off, suspends or rings an alarm at a time
// of day that the user sets. Reads no command line, no configuration and no saved state.
// The Linux program: the one place that chooses what the core runs on here, Qt's windows, power
// over D-Bus, sound through ALSA, the local clock and POSIX files.
#include <cstdio>

#include "app/main_window.h"
#include "platform/linux/alsa_output.h"
#include "platform/linux/dbus_power.h"
#include "platform/linux/local_clock.h"
#include "platform/linux/posix_files.h"
#include "platform/qt/qt_platform.h"
#include "services/player.h"
#include "services/services.h"

int main(int, char** argv) {
  auto platform = platform::qt::QtPlatform::Start(argv[0]);
  if (!platform) return 1;
  platform::os::LocalClock clock;
  platform::os::DBusPower power;
  platform::os::AlsaOutput sound;
  platform::os::PosixFiles files;
  services::PlayerSlot player(sound, files);
  services::Services services{
      platform->windows(), platform->messageBoxes(), clock, power, player, platform->controlLook()};

  platform::Window* mainWindow = app::LoadMainWindow(services);
  if (!mainWindow) {
    std::fputs("autoshutdown: 无法创建主窗口 (the main window could not be created)\n", stderr);
    return 1;
  }
  mainWindow->show();
  platform->windows().run();
  services::StopPlayback(player);  // no sound outlives the program
  return 0;
}
