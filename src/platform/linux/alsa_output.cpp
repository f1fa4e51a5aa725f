#include "platform/linux/alsa_output.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <mutex>
#include <vector>

namespace platform::os {
namespace {

// About half a second queued in the device, as a plain player keeps: enough to ride out a busy
// moment (with a quarter, PipeWire through pipewire-pulse ran dry for 20 to 60 ms about once in
// 40 s of the alarm), and what a reset drops at once.
constexpr unsigned kLatencyMicroseconds = 500'000;
constexpr long kLongestSleepMilliseconds = 20;  // while waiting for the last samples to be heard
// Between attempts to resume a suspended device that is not back yet.
constexpr int kResumePauseMilliseconds = 100;
// A device that takes nothing for this long while full has stopped playing: its server hangs
// or is gone, and it is given up (a new device is opened for the next pass).
constexpr int kStallMilliseconds = 2000;
// The silence written after the last sample, so that a server plays that sample out; and how
// much of it must have been heard before the device is closed, dropping the rest: the pulse
// plugin's delay through pipewire-pulse can leave out up to about 20 ms of the server's latency.
constexpr long kPaddingMilliseconds = 100;
constexpr long kPaddingHeardMilliseconds = 25;
// How much later than its delay at the start of the drain said a device may report the last
// sample heard.
constexpr long kDrainSlackMilliseconds = 30;

long Milliseconds(std::chrono::steady_clock::duration time) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(time).count());
}

// alsa-lib writes its errors to stderr; the program reports nothing of sound.
void Quiet(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsaOnce() {
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(Quiet); });
}

// A device opened non-blocking: every wait is a poll on the device's descriptors together with
// an eventfd that the writer's stop token signals.
class AlsaDevice final : public AudioDevice {
 public:
  AlsaDevice(snd_pcm_t* pcm, AudioFormat format, int wake)
      : pcm_(pcm), format_(format), wake_(wake) {}

  ~AlsaDevice() override {
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
    close(wake_);
  }

  bool write(std::span<const std::int16_t> samples, std::stop_token stop) override {
    const std::stop_callback wakeOnStop(stop, [this] { signalWake(); });
    const auto channels = static_cast<std::size_t>(format_.channels);
    const std::int16_t* next = samples.data();
    auto frames = static_cast<snd_pcm_uframes_t>(samples.size() / channels);
    // A failure was recovered from and nothing has been taken since: another failure means the
    // stream is dead (a server that is gone fails every write, while preparing its stream
    // afresh "succeeds"), and the device is given up rather than retried without end.
    bool recovered = false;
    while (frames > 0) {
      if (stop.stop_requested()) return false;
      const snd_pcm_sframes_t written = snd_pcm_writei(pcm_, next, frames);
      if (written > 0) {
        next += static_cast<std::size_t>(written) * channels;
        frames -= static_cast<snd_pcm_uframes_t>(written);
        recovered = false;
        continue;
      }
      if (written == 0 || written == -EAGAIN) {
        if (!waitForRoom()) return false;
        continue;
      }
      if (recovered) return false;
      recovered = true;
      if (written == -ESTRPIPE) {
        if (!resume()) return false;
        continue;
      }
      // An underrun (the decoder fell behind): prepare and go on. Anything else is a failure.
      if (snd_pcm_recover(pcm_, static_cast<int>(written), 1) < 0) return false;
    }
    return true;
  }

  // Waits for the last sample to be heard. A stretch of silence goes after it first: a server
  // may hold back the last bit of a stream until more comes or the stream is drained (through
  // pipewire-pulse, the pulse plugin's delay then stays above 0 for good), and a blocking drain
  // could not be stopped. The last sample has been heard once part of the silence has, as the
  // device's delay tells (read with its pointer brought up to date: without that,
  // PipeWire's plugin reports the end late by up to a whole buffer). The delay read first bounds
  // the wait, for a device whose delay never comes down that far.
  bool drain(std::stop_token stop) override {
    using Clock = std::chrono::steady_clock;
    const auto rate = static_cast<snd_pcm_sframes_t>(format_.rate);
    const snd_pcm_sframes_t padding = rate * kPaddingMilliseconds / 1000;
    const std::vector<std::int16_t> silence(static_cast<std::size_t>(padding * format_.channels));
    const snd_pcm_sframes_t rest = padding - rate * kPaddingHeardMilliseconds / 1000;
    if (!write(silence, stop)) return false;
    const std::stop_callback wakeOnStop(stop, [this] { signalWake(); });
    // A short sound may not have filled the device far enough for it to start on its own.
    if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED && snd_pcm_start(pcm_) < 0) return false;
    Clock::time_point deadline{};
    for (;;) {
      if (stop.stop_requested()) return false;
      const snd_pcm_state_t state = snd_pcm_state(pcm_);
      if (state == SND_PCM_STATE_XRUN || state == SND_PCM_STATE_SETUP) return true;  // all out
      if (state != SND_PCM_STATE_RUNNING && state != SND_PCM_STATE_DRAINING) return false;
      snd_pcm_sframes_t avail = 0;
      snd_pcm_sframes_t delay = 0;
      const int error = snd_pcm_avail_delay(pcm_, &avail, &delay);
      if (error == -EPIPE) return true;  // played out
      if (error < 0) return false;
      if (delay <= rest) return true;
      const auto left = std::chrono::milliseconds((delay - rest) * 1000 / rate + 1);
      const Clock::time_point now = Clock::now();
      if (deadline == Clock::time_point{}) {
        deadline = now + left + std::chrono::milliseconds(kDrainSlackMilliseconds);
      }
      if (now >= deadline) return true;
      // The device has room all along now, so its descriptors would not wait: sleep instead.
      const long wait = std::min(Milliseconds(left), Milliseconds(deadline - now));
      if (!sleepFor(std::clamp(wait, 1L, kLongestSleepMilliseconds))) return false;
    }
  }

 private:
  void signalWake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
  }

  // Waits until the device may take more or reports an error (true), or the writer is asked to
  // stop or the device has taken nothing for kStallMilliseconds (false). What the descriptors
  // say is translated by the device (a plugin's descriptor may stay readable until then, which
  // would make the wait return at once, again and again).
  bool waitForRoom() {
    const int count = snd_pcm_poll_descriptors_count(pcm_);
    if (count <= 0) return sleepFor(kLongestSleepMilliseconds);
    std::vector<pollfd> fds(static_cast<std::size_t>(count) + 1);
    fds[0] = {wake_, POLLIN, 0};
    snd_pcm_poll_descriptors(pcm_, fds.data() + 1, static_cast<unsigned>(count));
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStallMilliseconds);
    for (;;) {
      const long left = Milliseconds(deadline - std::chrono::steady_clock::now());
      if (left <= 0) return false;  // stalled
      const int ready = poll(fds.data(), static_cast<nfds_t>(fds.size()), static_cast<int>(left));
      if (ready < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (ready == 0) return false;  // stalled
      if (fds[0].revents & POLLIN) return false;
      unsigned short revents = 0;
      if (snd_pcm_poll_descriptors_revents(pcm_, fds.data() + 1, static_cast<unsigned>(count),
                                           &revents) < 0) {
        return true;  // the next write tells what is wrong
      }
      if (revents & (POLLOUT | POLLERR | POLLHUP | POLLNVAL)) return true;
      // Woken for nothing the device counts: a short pause keeps a descriptor that stays
      // readable from turning the wait into a spin.
      if (!sleepFor(1)) return false;
    }
  }

  // Sleeps for the milliseconds (true), unless the writer is asked to stop (false).
  bool sleepFor(long milliseconds) {
    pollfd wake{wake_, POLLIN, 0};
    const int ready = poll(&wake, 1, static_cast<int>(milliseconds));
    return ready == 0 || (ready < 0 && errno == EINTR);
  }

  // A suspended device (the machine went to sleep) is resumed, or prepared afresh where it
  // cannot be resumed; while it is not back yet, it is tried again after a pause, so that the
  // writer neither spins nor sits in alsa-lib's own uninterruptible retries. False when stop
  // was requested or the device failed.
  bool resume() {
    for (;;) {
      const int result = snd_pcm_resume(pcm_);
      if (result == -EAGAIN || (result == 0 && snd_pcm_state(pcm_) == SND_PCM_STATE_SUSPENDED)) {
        if (!sleepFor(kResumePauseMilliseconds)) return false;
        continue;
      }
      return result == 0 || snd_pcm_prepare(pcm_) == 0;
    }
  }

  snd_pcm_t* pcm_;
  AudioFormat format_;
  int wake_;
};

}  // namespace

std::unique_ptr<AudioDevice> AlsaOutput::open(AudioFormat format) {
  SilenceAlsaOnce();
  if (format.rate <= 0 || format.channels <= 0) return nullptr;
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    return nullptr;
  }
  if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                         static_cast<unsigned>(format.channels), static_cast<unsigned>(format.rate),
                         1, kLatencyMicroseconds) < 0) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  return std::make_unique<AlsaDevice>(pcm, format, wake);
}

}  // namespace platform::os
