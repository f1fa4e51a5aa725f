#include "platform/win32/wave_output.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <stop_token>
#include <vector>

namespace platform::win32 {

const WaveOutApi& SystemWaveOutApi() {
  static const WaveOutApi api{
      &::waveOutOpen,  &::waveOutPrepareHeader, &::waveOutWrite, &::waveOutUnprepareHeader,
      &::waveOutReset, &::waveOutClose,
  };
  return api;
}

namespace {

// Rates beyond any MPEG stream; the bound keeps the buffer sizes and the format's byte rate sane.
constexpr int kHighestRate = 192'000;

struct Buffer {
  WAVEHDR header{};
  std::vector<char> data;
  std::atomic<bool> heard{false};  // set by the callback when the device hands it back
};

// What the callback reaches. It lives until the device is closed; a device that cannot be closed
// keeps it for good, since the system may still hand buffers back into it.
struct Ring {
  explicit Ring(std::size_t bufferBytes)
      : heardEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    for (Buffer& buffer : buffers) {
      buffer.data.resize(bufferBytes);
    }
  }
  ~Ring() {
    if (heardEvent) CloseHandle(heardEvent);
  }
  Ring(const Ring&) = delete;
  Ring& operator=(const Ring&) = delete;

  std::array<Buffer, kWaveBuffers> buffers;
  HANDLE heardEvent;  // auto-reset, set on every buffer handed back
};

// Called by the system on a thread of its own (or inside waveOutReset). It only marks the buffer
// and wakes the writer: a wave function called from here could deadlock the driver.
void CALLBACK WaveCallback(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                           DWORD_PTR) {
  if (message != WOM_DONE) return;
  auto* ring = reinterpret_cast<Ring*>(instance);
  const auto* header = reinterpret_cast<const WAVEHDR*>(param1);
  if (header->dwUser >= ring->buffers.size()) return;
  ring->buffers[header->dwUser].heard.store(true, std::memory_order_release);
  SetEvent(ring->heardEvent);
}

// A device on its way out, with the buffers still prepared in the order they were queued.
struct Closing {
  WaveOutApi api;
  HWAVEOUT device;
  std::unique_ptr<Ring> ring;
  std::vector<std::size_t> prepared;
};

void Close(Closing& closing) {
  const WaveOutApi& api = closing.api;
  // Hands every queued buffer back at once: the sound stops here.
  api.waveOutReset(closing.device);
  for (const std::size_t index : closing.prepared) {
    WAVEHDR& header = closing.ring->buffers[index].header;
    api.waveOutUnprepareHeader(closing.device, &header, sizeof header);
  }
  for (int attempt = 1;; ++attempt) {
    const MMRESULT result = api.waveOutClose(closing.device);
    if (result == MMSYSERR_NOERROR) return;
    if (result != WAVERR_STILLPLAYING || attempt == kCloseAttempts) {
      // Still open, as far as we know: the system may yet write into the buffers or call back.
      static_cast<void>(closing.ring.release());
      return;
    }
    Sleep(static_cast<DWORD>(kCloseRetryPause.count()));
  }
}

DWORD WINAPI CloseOnItsOwnThread(void* parameter) {
  const std::unique_ptr<Closing> closing(static_cast<Closing*>(parameter));
  Close(*closing);
  return 0;
}

// Samples are copied into the ring's buffers; a full buffer is prepared and written, so the
// device always gets whole buffers in the order of the samples. Buffers come back in that order
// and are unprepared when their turn to be filled again comes (or when draining).
class WaveDevice final : public AudioDevice {
 public:
  WaveDevice(const WaveOutApi& api, HWAVEOUT device, std::unique_ptr<Ring> ring, HANDLE stopEvent,
             std::size_t frameBytes, std::size_t silenceSamples)
      : api_(api),
        device_(device),
        ring_(std::move(ring)),
        stopEvent_(stopEvent),
        frameBytes_(frameBytes),
        silenceSamples_(silenceSamples) {}

  // The reset, the unprepares and the close run on a thread of their own, waited for at most
  // kCloseWait; a driver that hangs in them keeps that thread and the ring, nothing else.
  ~WaveDevice() override {
    auto closing = std::make_unique<Closing>(Closing{api_, device_, std::move(ring_), {}});
    for (std::size_t i = 0; i < queued_; ++i) {
      closing->prepared.push_back((oldest_ + i) % kWaveBuffers);
    }
    HANDLE thread = CreateThread(nullptr, 0, CloseOnItsOwnThread, closing.get(), 0, nullptr);
    if (thread) {
      static_cast<void>(closing.release());  // the thread's now
      WaitForSingleObject(thread, static_cast<DWORD>(kCloseWait.count()));
      CloseHandle(thread);
    } else {
      Close(*closing);  // no thread to be had: close here
    }
    CloseHandle(stopEvent_);
  }

  bool write(std::span<const std::int16_t> samples, std::stop_token stop) override {
    if (failed_) return false;
    ResetEvent(stopEvent_);
    const std::stop_callback wakeOnStop(stop, [this] { SetEvent(stopEvent_); });
    const char* next = reinterpret_cast<const char*>(samples.data());
    std::size_t left = samples.size_bytes();
    while (left > 0) {
      if (stop.stop_requested()) return false;
      if (queued_ == kWaveBuffers) {
        if (!reclaimOldest()) return false;
        continue;
      }
      std::vector<char>& data = ring_->buffers[fillingIndex()].data;
      const std::size_t copied = std::min(left, data.size() - filled_);
      std::memcpy(data.data() + filled_, next, copied);
      filled_ += copied;
      next += copied;
      left -= copied;
      if (filled_ == data.size() && !submit()) return false;
    }
    return true;
  }

  bool drain(std::stop_token stop) override {
    if (failed_ || stop.stop_requested()) return false;
    ResetEvent(stopEvent_);
    const std::stop_callback wakeOnStop(stop, [this] { SetEvent(stopEvent_); });
    // The sound ends in whole frames, then the silence that outlasts the system's early answer;
    // the last buffer goes out as far as it is filled.
    filled_ -= filled_ % frameBytes_;
    const std::vector<std::int16_t> silence(silenceSamples_, 0);
    if (!write(silence, stop)) return false;
    if (filled_ > 0 && !submit()) return false;
    while (queued_ > 0) {
      if (stop.stop_requested() || !reclaimOldest()) return false;
    }
    return true;
  }

 private:
  std::size_t fillingIndex() const { return (oldest_ + queued_) % kWaveBuffers; }

  bool fail() {
    failed_ = true;
    return false;
  }

  // The buffer being filled goes out with what it holds.
  bool submit() {
    const std::size_t index = fillingIndex();
    Buffer& buffer = ring_->buffers[index];
    WAVEHDR& header = buffer.header;
    header = WAVEHDR{};
    header.lpData = buffer.data.data();
    header.dwBufferLength = static_cast<DWORD>(filled_);
    header.dwUser = index;
    if (api_.waveOutPrepareHeader(device_, &header, sizeof header) != MMSYSERR_NOERROR) {
      return fail();
    }
    buffer.heard.store(false, std::memory_order_relaxed);  // before the device has it
    if (api_.waveOutWrite(device_, &header, sizeof header) != MMSYSERR_NOERROR) {
      api_.waveOutUnprepareHeader(device_, &header, sizeof header);
      return fail();
    }
    ++queued_;
    filled_ = 0;
    return true;
  }

  // Waits until the oldest buffer queued has been heard, then unprepares it. False when stop was
  // requested first, or the device failed.
  bool reclaimOldest() {
    Buffer& buffer = ring_->buffers[oldest_];
    const HANDLE events[] = {ring_->heardEvent, stopEvent_};
    while (!buffer.heard.load(std::memory_order_acquire)) {
      const DWORD woken = WaitForMultipleObjects(2, events, FALSE, INFINITE);
      if (woken == WAIT_OBJECT_0 + 1) return false;
      if (woken != WAIT_OBJECT_0) return fail();
    }
    if (api_.waveOutUnprepareHeader(device_, &buffer.header, sizeof buffer.header) !=
        MMSYSERR_NOERROR) {
      return fail();
    }
    oldest_ = (oldest_ + 1) % kWaveBuffers;
    --queued_;
    return true;
  }

  const WaveOutApi api_;
  const HWAVEOUT device_;
  std::unique_ptr<Ring> ring_;
  const HANDLE stopEvent_;  // manual-reset, set when the caller's stop is requested
  const std::size_t frameBytes_;
  const std::size_t silenceSamples_;  // kDrainSilence
  std::size_t oldest_ = 0;            // the buffer queued first, while any is queued
  std::size_t queued_ = 0;            // buffers prepared and written, heard or not
  std::size_t filled_ = 0;            // bytes in the buffer after the queued ones
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<AudioDevice> WaveOutput::open(AudioFormat format) {
  if (format.rate <= 0 || format.rate > kHighestRate || format.channels < 1 ||
      format.channels > 2) {
    return nullptr;
  }
  WAVEFORMATEX wave{};
  wave.wFormatTag = WAVE_FORMAT_PCM;
  wave.nChannels = static_cast<WORD>(format.channels);
  wave.nSamplesPerSec = static_cast<DWORD>(format.rate);
  wave.wBitsPerSample = 16;
  wave.nBlockAlign = static_cast<WORD>(2 * format.channels);
  wave.nAvgBytesPerSec = wave.nBlockAlign * wave.nSamplesPerSec;
  wave.cbSize = 0;

  const auto framesPerBuffer =
      std::max<std::size_t>(1, static_cast<std::size_t>(format.rate) *
                                   static_cast<std::size_t>(kWaveBufferTime.count()) / 1000);
  auto ring = std::make_unique<Ring>(framesPerBuffer * wave.nBlockAlign);
  const HANDLE stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!ring->heardEvent || !stopEvent) {
    if (stopEvent) CloseHandle(stopEvent);
    return nullptr;
  }
  HWAVEOUT device = nullptr;
  if (api_.waveOutOpen(&device, WAVE_MAPPER, &wave, reinterpret_cast<DWORD_PTR>(&WaveCallback),
                       reinterpret_cast<DWORD_PTR>(ring.get()),
                       CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
    CloseHandle(stopEvent);
    return nullptr;
  }
  const auto silenceFrames = static_cast<std::size_t>(format.rate) *
                             static_cast<std::size_t>(kDrainSilence.count()) / 1000;
  return std::make_unique<WaveDevice>(api_, device, std::move(ring), stopEvent, wave.nBlockAlign,
                                      silenceFrames * static_cast<std::size_t>(format.channels));
}

}  // namespace platform::win32
