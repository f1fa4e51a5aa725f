// The player on a machine without any sound device (the test's ALSA configuration names a card
// that is not there, so Wine has no wave device): nothing is heard, the device is looked for
// again now and then without spinning, and a stop ends every thread.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/win32/player_sound.h"
#include "platform/win32/process_probe.h"
#include "platform/win32/wave_output.h"
#include "platform/win32/win32_files.h"
#include "services/player.h"

namespace {

std::atomic<int> opens = 0;

MMRESULT WINAPI CountedOpen(HWAVEOUT* device, UINT id, const WAVEFORMATEX* format,
                            DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
  ++opens;
  return ::waveOutOpen(device, id, format, callback, instance, flags);
}

// Waits until the condition holds; false when it still does not after far longer than needed.
template <typename Condition>
bool Await(Condition condition) {
  for (int look = 0; look < 4000 && !condition(); ++look)
    Sleep(5);
  return condition();
}

TEST(PlayerWithoutDevice, LooksForOneNowAndThenWithoutSpinning) {
  platform::win32::WaveOutApi api = platform::win32::SystemWaveOutApi();
  api.waveOutOpen = CountedOpen;
  platform::win32::WaveOutput output(api);
  const platform::win32::Win32Files files;
  services::PlayerSlot slot(output, files);
  // Wine looks for devices (with threads of its own) on the first open.
  ASSERT_FALSE(output.open({8000, 1}));
  const std::vector<DWORD> threads = process_probe::ThreadIds();
  opens = 0;

  const double cpu = process_probe::CpuSeconds();
  services::PlayMp3(slot, -1, {player_sound::Fixture("mpeg1_l3_44k_stereo.mp3")});
  // Tried at once, then again after a pause, and again: about two seconds.
  ASSERT_TRUE(Await([] { return opens >= 3; }));
  const double used = process_probe::CpuSeconds() - cpu;
  EXPECT_LT(used, 0.2) << "seconds of CPU while waiting for a device";
  EXPECT_TRUE(slot.holdsPlayer());
  EXPECT_FALSE(slot.playerFinished());                // the passes do not advance without a device
  EXPECT_NE(process_probe::NewThreads(threads), "");  // the player's threads, as the probe sees
  services::StopPlayback(slot);
  EXPECT_TRUE(Await([&] { return process_probe::NewThreads(threads).empty(); }))
      << process_probe::NewThreads(threads);
}

}  // namespace
