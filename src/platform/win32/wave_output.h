// Sound output on Windows through the wave mapper (waveOut): each open is a fresh device in the
// stream's own format; its buffers go out in order and come back heard through the callback;
// closing it drops what it holds at once.
#pragma once

#include <windows.h>
// Needs the types of windows.h first.
#include <mmsystem.h>

#include <chrono>

#include "platform/audio_output.h"

namespace platform::win32 {

// Every waveOut entry point the output uses. The program runs on SystemWaveOutApi(); tests hand
// in tables that record the calls or make one of them fail.
struct WaveOutApi {
  MMRESULT(WINAPI* waveOutOpen)
  (HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
   DWORD_PTR instance, DWORD flags);
  MMRESULT(WINAPI* waveOutPrepareHeader)(HWAVEOUT device, WAVEHDR* header, UINT size);
  MMRESULT(WINAPI* waveOutWrite)(HWAVEOUT device, WAVEHDR* header, UINT size);
  MMRESULT(WINAPI* waveOutUnprepareHeader)(HWAVEOUT device, WAVEHDR* header, UINT size);
  MMRESULT(WINAPI* waveOutReset)(HWAVEOUT device);
  MMRESULT(WINAPI* waveOutClose)(HWAVEOUT device);
};

// The system's own entry points (winmm).
const WaveOutApi& SystemWaveOutApi();

// How the ring of buffers is cut: kWaveBuffers of kWaveBufferTime each, about a third of a
// second queued in all. That rides out a busy moment of the machine (a buffer is refilled as soon
// as it is heard, so the device always holds more than a quarter of a second), and costs nothing
// when the sound is cut: waveOutReset drops whatever is queued at once.
constexpr int kWaveBuffers = 8;
constexpr std::chrono::milliseconds kWaveBufferTime{40};

// A buffer comes back (WOM_DONE) once the system has taken it, a little before the last of it
// has left the speaker: Wine's ALSA driver answers 7 to 40 ms early, Windows' audio engine by
// its own buffer. Closing the device then would cut off the end of the sound, so a drain sends
// kDrainSilence of silence after it: when that is back, the sound itself has been heard.
constexpr std::chrono::milliseconds kDrainSilence{60};

// Closing a device: while waveOutClose answers WAVERR_STILLPLAYING it is tried again after
// kCloseRetryPause, at most kCloseAttempts times in all (about a second); then the device is
// given up, its handle and buffers left to the system. The destructor waits for the closing at
// most kCloseWait: a driver that never returns from waveOutReset or waveOutClose keeps one
// thread of its own and the buffers, never the caller.
constexpr std::chrono::milliseconds kCloseRetryPause{100};
constexpr int kCloseAttempts = 10;
constexpr std::chrono::milliseconds kCloseWait{1000};

class WaveOutput final : public AudioOutput {
 public:
  explicit WaveOutput(const WaveOutApi& api) : api_(api) {}

  // waveOutOpen on WAVE_MAPPER for 16-bit PCM with the format's rate and channels (1 or 2);
  // nullptr when it fails.
  std::unique_ptr<AudioDevice> open(AudioFormat format) override;

 private:
  const WaveOutApi api_;
};

}  // namespace platform::win32
