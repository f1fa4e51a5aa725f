// Sound output through waveOut, run under Wine: Wine's ALSA driver plays into the tests' paced
// device, which records what it takes at the pace of playback (wave_sound.h). Some tests go
// through a table that records every waveOut call on its way to the real one, or answers in the
// real one's place to make it fail, hang or keep its buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <span>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/wave_output.h"
#include "platform/win32/wave_sound.h"

namespace {

using namespace std::chrono_literals;
using platform::AudioDevice;
using platform::AudioFormat;
using platform::win32::SystemWaveOutApi;
using platform::win32::WaveOutApi;
using platform::win32::WaveOutput;
using wave_sound::Await;
using wave_sound::Captured;
using wave_sound::CapturedSamples;
using Calls = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

constexpr AudioFormat kMono22k{22050, 1};
constexpr AudioFormat kStereo44k{44100, 2};

// Samples in one buffer of the ring.
std::size_t BufferSamples(AudioFormat format) {
  return static_cast<std::size_t>(format.rate * platform::win32::kWaveBufferTime.count() / 1000 *
                                  format.channels);
}

std::span<const std::int16_t> Part(const std::vector<std::int16_t>& samples, std::size_t from,
                                   std::size_t count) {
  return std::span(samples).subspan(from, std::min(count, samples.size() - from));
}

// The samples that are not silence. The tone never is, while Wine's driver feeds the device
// silence of its own when it starts with little and whenever it runs dry on a busy machine.
std::vector<std::int16_t> NotSilent(const std::vector<std::int16_t>& samples) {
  std::vector<std::int16_t> sound;
  std::copy_if(samples.begin(), samples.end(), std::back_inserter(sound),
               [](std::int16_t sample) { return sample != 0; });
  return sound;
}

class WaveOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wave_sound::ForgetCaptures();
    wave_sound::ForgetStops();
  }
};

// The tone is written in pieces the size of MP3 frames, the last one short, and drained.
void PlayAndDrain(AudioDevice& device, const std::vector<std::int16_t>& tone, int channels) {
  const std::size_t piece = 1152 * static_cast<std::size_t>(channels);
  for (std::size_t from = 0; from < tone.size(); from += piece) {
    ASSERT_TRUE(device.write(Part(tone, from, piece), {}));
  }
  ASSERT_TRUE(device.drain({}));
}

class WaveOutputFormats : public WaveOutputTest,
                          public ::testing::WithParamInterface<AudioFormat> {};

TEST_P(WaveOutputFormats, PlaysExactlyTheSamplesWrittenInTheStreamsFormatAtItsPace) {
  const AudioFormat format = GetParam();
  WaveOutput output(SystemWaveOutApi());
  auto device = output.open(format);
  ASSERT_TRUE(device);
  // Long enough to go round the ring of buffers twice.
  const auto length = 700ms;
  const auto tone = wave_sound::Tone(format, length);
  const auto started = Clock::now();
  PlayAndDrain(*device, tone, format.channels);
  const auto drained = Clock::now() - started;

  // Nothing was converted on the way: one recording, in the stream's rate and channels.
  EXPECT_EQ(wave_sound::Captures(), Calls{wave_sound::CaptureFile(format).filename().string()});
  // When the drain returns, the device has taken every sample, exactly, with only silence around
  // them: the drain's own after them, and Wine's driver's whenever it ran dry.
  EXPECT_EQ(NotSilent(Captured(format)), tone);
  // And it has played them: the drain took as long as the tone lasts, less Wine's reckoning of
  // the device's position (about 10 ms early), since the device takes samples no faster than it
  // plays them.
  EXPECT_GE(drained, length - 40ms);
  // Every one of them was heard before closing stopped the device.
  device.reset();
  ASSERT_TRUE(Await([&] { return wave_sound::RunsEnded(format); }));
  EXPECT_EQ(wave_sound::UnheardSound(format), 0u) << wave_sound::StopsText();
}

INSTANTIATE_TEST_SUITE_P(MonoAndStereo, WaveOutputFormats, ::testing::Values(kMono22k, kStereo44k),
                         [](const auto& test) {
                           return std::to_string(test.param.channels) + "ch" +
                                  std::to_string(test.param.rate);
                         });

TEST_F(WaveOutputTest, AStopWakesAWriteAndClosingSilencesTheDeviceAtOnce) {
  WaveOutput output(SystemWaveOutApi());
  auto device = output.open(kMono22k);
  ASSERT_TRUE(device);
  const auto tone = wave_sound::Tone(kMono22k, 10s);
  std::stop_source stop;
  std::atomic<bool> written = true;
  std::thread writer([&] { written = device->write(tone, stop.get_token()); });
  // A fifth of a second has been played: the write waits for room, deep in the tone.
  EXPECT_TRUE(Await([] { return CapturedSamples(kMono22k) >= kMono22k.rate / 5; }));
  stop.request_stop();
  writer.join();
  EXPECT_FALSE(written);
  device.reset();
  const std::size_t taken = CapturedSamples(kMono22k);
  const auto sound = NotSilent(Captured(kMono22k));
  // Most of the tone never reached the device; what did is the start of it.
  EXPECT_LT(sound.size(), tone.size() / 2);
  EXPECT_TRUE(std::equal(sound.begin(), sound.end(), tone.begin()));

  // Time passes at the pace of playback on another device (recorded apart, being stereo): the
  // closed one has taken nothing more.
  const auto other = output.open(kStereo44k);
  ASSERT_TRUE(other);
  PlayAndDrain(*other, wave_sound::Tone(kStereo44k, 300ms), kStereo44k.channels);
  EXPECT_EQ(CapturedSamples(kMono22k), taken);
}

// A table of waveOut entry points that records every call and passes it on to the real one,
// unless a fault is set.
struct Recorder {
  // Faults: an answer other than MMSYSERR_NOERROR is given in place of the real call.
  MMRESULT openAnswer = MMSYSERR_NOERROR;
  MMRESULT prepareAnswer = MMSYSERR_NOERROR;
  MMRESULT writeAnswer = MMSYSERR_NOERROR;
  bool keepBuffers = false;    // written buffers never reach the device, so never come back
  int closeStillPlaying = 0;   // waveOutClose answers WAVERR_STILLPLAYING this often first
  HANDLE resetGate = nullptr;  // waveOutReset waits for this event before it goes on

  std::mutex mutex;  // the device's closing calls come from a thread of its own
  Calls calls;
  std::vector<const WAVEHDR*> buffers;  // named b0, b1... in the order first seen
  std::vector<Clock::time_point> closes;
  HWAVEOUT device = nullptr;  // the last one opened
  std::atomic<int> open = 0;  // devices opened and not closed yet

  Calls Record() {
    std::lock_guard lock(mutex);
    return calls;
  }
  void Add(std::string call) {
    std::lock_guard lock(mutex);
    calls.push_back(std::move(call));
  }
  std::string Name(const WAVEHDR* header) {
    std::lock_guard lock(mutex);
    auto found = std::find(buffers.begin(), buffers.end(), header);
    if (found == buffers.end()) found = buffers.insert(buffers.end(), header);
    return "b" + std::to_string(found - buffers.begin());
  }
};
Recorder* recorder = nullptr;

std::string Format(const char* format, auto... values) {
  char text[200];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

MMRESULT WINAPI RecordOpen(HWAVEOUT* device, UINT id, const WAVEFORMATEX* format,
                           DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
  recorder->Add(
      Format("Open(%s, tag %u, %u ch, %lu Hz, %u bit, align %u, %lu B/s, cbSize %u, %s)",
             id == WAVE_MAPPER ? "WAVE_MAPPER" : "a device", format->wFormatTag, format->nChannels,
             format->nSamplesPerSec, format->wBitsPerSample, format->nBlockAlign,
             format->nAvgBytesPerSec, format->cbSize,
             flags == CALLBACK_FUNCTION && callback ? "a callback function" : "no callback"));
  if (recorder->openAnswer != MMSYSERR_NOERROR) return recorder->openAnswer;
  const MMRESULT result = ::waveOutOpen(device, id, format, callback, instance, flags);
  if (result == MMSYSERR_NOERROR) {
    recorder->device = *device;
    ++recorder->open;
  }
  return result;
}

MMRESULT WINAPI RecordPrepare(HWAVEOUT device, WAVEHDR* header, UINT size) {
  recorder->Add("Prepare(" + recorder->Name(header) + ")");
  if (recorder->prepareAnswer != MMSYSERR_NOERROR) return recorder->prepareAnswer;
  return ::waveOutPrepareHeader(device, header, size);
}

MMRESULT WINAPI RecordWrite(HWAVEOUT device, WAVEHDR* header, UINT size) {
  recorder->Add(
      Format("Write(%s, %lu bytes)", recorder->Name(header).c_str(), header->dwBufferLength));
  if (recorder->writeAnswer != MMSYSERR_NOERROR) return recorder->writeAnswer;
  if (recorder->keepBuffers) return MMSYSERR_NOERROR;
  return ::waveOutWrite(device, header, size);
}

MMRESULT WINAPI RecordUnprepare(HWAVEOUT device, WAVEHDR* header, UINT size) {
  recorder->Add("Unprepare(" + recorder->Name(header) + ")");
  return ::waveOutUnprepareHeader(device, header, size);
}

MMRESULT WINAPI RecordReset(HWAVEOUT device) {
  recorder->Add("Reset");
  if (recorder->resetGate) WaitForSingleObject(recorder->resetGate, INFINITE);
  return ::waveOutReset(device);
}

MMRESULT WINAPI RecordClose(HWAVEOUT device) {
  {
    std::lock_guard lock(recorder->mutex);
    recorder->calls.push_back("Close");
    recorder->closes.push_back(Clock::now());
    if (recorder->closeStillPlaying > 0) {
      --recorder->closeStillPlaying;
      return WAVERR_STILLPLAYING;
    }
  }
  const MMRESULT result = ::waveOutClose(device);
  if (result == MMSYSERR_NOERROR) --recorder->open;  // its last touch of the recorder
  return result;
}

constexpr WaveOutApi kRecordingApi{RecordOpen,      RecordPrepare, RecordWrite,
                                   RecordUnprepare, RecordReset,   RecordClose};

const std::string kOpenMono22k =
    "Open(WAVE_MAPPER, tag 1, 1 ch, 22050 Hz, 16 bit, align 2, 44100 B/s, cbSize 0, "
    "a callback function)";
const std::string kOpenStereo44k =
    "Open(WAVE_MAPPER, tag 1, 2 ch, 44100 Hz, 16 bit, align 4, 176400 B/s, cbSize 0, "
    "a callback function)";

class RecordedWaveOutputTest : public WaveOutputTest {
 protected:
  void SetUp() override {
    WaveOutputTest::SetUp();
    recorder = &record_;
  }
  // Devices close on threads of their own, which use the recorder until the real close is over.
  void TearDown() override {
    EXPECT_TRUE(Await([&] { return record_.open == 0; }));
    recorder = nullptr;
  }

  // The device's closing runs on a thread of its own: its calls are awaited.
  bool AwaitCalls(std::size_t count) {
    return Await([&] { return record_.Record().size() >= count; });
  }

  Recorder record_;
  WaveOutput output_{kRecordingApi};
};

TEST_F(RecordedWaveOutputTest, OpensTheMapperInTheStreamsOwnFormatWithACallback) {
  EXPECT_TRUE(output_.open(kMono22k));
  EXPECT_TRUE(output_.open(kStereo44k));
  ASSERT_TRUE(AwaitCalls(6));
  EXPECT_EQ(record_.Record(),
            (Calls{kOpenMono22k, "Reset", "Close", kOpenStereo44k, "Reset", "Close"}));
}

TEST_F(RecordedWaveOutputTest, RefusesWhatIsNotPcmOfOneOrTwoChannels) {
  for (const AudioFormat format :
       {AudioFormat{0, 1}, AudioFormat{-44100, 2}, AudioFormat{22050, 0}, AudioFormat{22050, 3}}) {
    EXPECT_FALSE(output_.open(format)) << format.rate << " Hz, " << format.channels << " ch";
  }
  EXPECT_EQ(record_.Record(), Calls{});
}

// Ten buffers through a ring of eight: each goes out in order; a buffer is unprepared once heard
// and written again in the order it was queued; closing resets, unprepares every buffer still
// prepared, oldest first, and closes.
TEST_F(RecordedWaveOutputTest, BuffersGoOutInOrderAndAreReusedInTheOrderQueued) {
  auto device = output_.open(kMono22k);
  ASSERT_TRUE(device);
  const auto tone = wave_sound::Tone(kMono22k, 400ms);
  ASSERT_EQ(tone.size(), 10 * BufferSamples(kMono22k));
  EXPECT_TRUE(device->write(tone, {}));
  device.reset();

  Calls expected{kOpenMono22k};
  for (int buffer = 0; buffer < 8; ++buffer) {
    expected.push_back(Format("Prepare(b%d)", buffer));
    expected.push_back(Format("Write(b%d, 1764 bytes)", buffer));  // 40 ms
  }
  for (int buffer = 0; buffer < 2; ++buffer) {
    expected.push_back(Format("Unprepare(b%d)", buffer));
    expected.push_back(Format("Prepare(b%d)", buffer));
    expected.push_back(Format("Write(b%d, 1764 bytes)", buffer));
  }
  expected.push_back("Reset");
  for (int buffer : {2, 3, 4, 5, 6, 7, 0, 1})
    expected.push_back(Format("Unprepare(b%d)", buffer));
  expected.push_back("Close");
  ASSERT_TRUE(AwaitCalls(expected.size()));
  EXPECT_EQ(record_.Record(), expected);
}

// The drain sends the part of a buffer that is filled, followed by kDrainSilence of silence (60
// ms: the half buffer and one more), and returns once every buffer is back.
TEST_F(RecordedWaveOutputTest, ADrainSendsTheSoundThenSilenceAndWaitsForEveryBuffer) {
  auto device = output_.open(kMono22k);
  ASSERT_TRUE(device);
  const auto tone = wave_sound::Tone(kMono22k, 100ms);  // two buffers and a half
  EXPECT_TRUE(device->write(tone, {}));
  EXPECT_TRUE(device->drain({}));
  EXPECT_EQ(NotSilent(Captured(kMono22k)), tone);
  EXPECT_TRUE(device->write(Part(tone, 0, BufferSamples(kMono22k)), {}));
  device.reset();

  const Calls expected{kOpenMono22k,
                       "Prepare(b0)",
                       "Write(b0, 1764 bytes)",
                       "Prepare(b1)",
                       "Write(b1, 1764 bytes)",
                       "Prepare(b2)",
                       "Write(b2, 1764 bytes)",
                       "Prepare(b3)",
                       "Write(b3, 1764 bytes)",
                       "Unprepare(b0)",
                       "Unprepare(b1)",
                       "Unprepare(b2)",
                       "Unprepare(b3)",
                       "Prepare(b4)",
                       "Write(b4, 1764 bytes)",
                       "Reset",
                       "Unprepare(b4)",
                       "Close"};
  ASSERT_TRUE(AwaitCalls(expected.size()));
  EXPECT_EQ(record_.Record(), expected);
}

struct Fault {
  const char* name;
  void (*set)(Recorder&);
  bool opens;
  bool writes;
  Calls calls;  // opening, writing two buffers, then closing
};

class WaveOutputFaults : public RecordedWaveOutputTest,
                         public ::testing::WithParamInterface<Fault> {};

TEST_P(WaveOutputFaults, AreReportedAndTheDeviceStillClosesInOrder) {
  const Fault& fault = GetParam();
  fault.set(record_);
  auto device = output_.open(kMono22k);
  ASSERT_EQ(static_cast<bool>(device), fault.opens);
  if (device) {
    const auto tone = wave_sound::Tone(kMono22k, 80ms);
    EXPECT_EQ(device->write(tone, {}), fault.writes);
    if (!fault.writes) {
      // A device that failed stays failed, without asking the system again.
      const std::size_t calls = record_.Record().size();
      EXPECT_FALSE(device->write(tone, {}));
      EXPECT_FALSE(device->drain({}));
      EXPECT_EQ(record_.Record().size(), calls);
    }
    device.reset();
  }
  ASSERT_TRUE(AwaitCalls(fault.calls.size()));
  EXPECT_EQ(record_.Record(), fault.calls);
}

INSTANTIATE_TEST_SUITE_P(
    EachCall, WaveOutputFaults,
    ::testing::Values(Fault{"OpenFails",
                            [](Recorder& r) { r.openAnswer = MMSYSERR_NODRIVER; },
                            false,
                            false,
                            {kOpenMono22k}},
                      Fault{"PrepareFails",
                            [](Recorder& r) { r.prepareAnswer = MMSYSERR_NOMEM; },
                            true,
                            false,
                            {kOpenMono22k, "Prepare(b0)", "Reset", "Close"}},
                      Fault{"WriteFails",
                            [](Recorder& r) { r.writeAnswer = MMSYSERR_ERROR; },
                            true,
                            false,
                            {kOpenMono22k, "Prepare(b0)", "Write(b0, 1764 bytes)", "Unprepare(b0)",
                             "Reset", "Close"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(RecordedWaveOutputTest, CloseIsTriedAgainAfterAPauseWhileTheDeviceIsStillPlaying) {
  record_.closeStillPlaying = 2;
  EXPECT_TRUE(output_.open(kMono22k));
  ASSERT_TRUE(AwaitCalls(5));
  EXPECT_EQ(record_.Record(), (Calls{kOpenMono22k, "Reset", "Close", "Close", "Close"}));
  std::lock_guard lock(record_.mutex);
  ASSERT_EQ(record_.closes.size(), 3u);
  for (std::size_t i = 1; i < record_.closes.size(); ++i) {
    EXPECT_GE(record_.closes[i] - record_.closes[i - 1], platform::win32::kCloseRetryPause);
  }
}

// A device whose driver never hands its buffers back: the waits for them end on a stop.
class KeptBuffers : public RecordedWaveOutputTest,
                    public ::testing::WithParamInterface<bool /* drain */> {};

TEST_P(KeptBuffers, AStopWakesTheWaitAndItFails) {
  const bool draining = GetParam();
  record_.keepBuffers = true;
  auto device = output_.open(kMono22k);
  ASSERT_TRUE(device);
  // Draining: one buffer and a half, so the drain sends two buffers more (the sound's end with
  // the silence after it) and waits. Writing: the ring and one buffer more, so the write waits
  // for room.
  const auto tone = wave_sound::Tone(kMono22k, draining ? 60ms : 360ms);
  if (draining) {
    ASSERT_TRUE(device->write(tone, {}));
  }
  const std::string waiting = draining ? "Write(b2, 1764 bytes)" : "Write(b7, 1764 bytes)";
  std::stop_source stop;
  std::atomic<bool> result = true;
  std::thread user([&] {
    result = draining ? device->drain(stop.get_token()) : device->write(tone, stop.get_token());
  });
  EXPECT_TRUE(Await([&] {
    const Calls calls = record_.Record();
    return std::find(calls.begin(), calls.end(), waiting) != calls.end();
  }));
  stop.request_stop();
  user.join();
  EXPECT_FALSE(result);
}

INSTANTIATE_TEST_SUITE_P(WriteAndDrain, KeptBuffers, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "Drain" : "Write"; });

// A driver that never returns from waveOutReset holds only the device's closing thread: the
// destructor gives up waiting for it, and the closing goes on once the driver does.
TEST_F(RecordedWaveOutputTest, ADriverHangingInResetDoesNotHoldTheCaller) {
  const HANDLE gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  record_.resetGate = gate;
  auto device = output_.open(kMono22k);
  ASSERT_TRUE(device);
  EXPECT_TRUE(
      device->write(Part(wave_sound::Tone(kMono22k, 40ms), 0, BufferSamples(kMono22k)), {}));
  device.reset();
  EXPECT_EQ(record_.Record().back(), "Reset");
  SetEvent(gate);
  ASSERT_TRUE(AwaitCalls(6));
  EXPECT_EQ(record_.Record(), (Calls{kOpenMono22k, "Prepare(b0)", "Write(b0, 1764 bytes)", "Reset",
                                     "Unprepare(b0)", "Close"}));
  CloseHandle(gate);
}

// A device that never stops answering WAVERR_STILLPLAYING is given up after the last attempt.
TEST_F(RecordedWaveOutputTest, CloseGivesUpOnADeviceThatStaysBusy) {
  record_.closeStillPlaying = INT_MAX;
  auto device = output_.open(kMono22k);
  ASSERT_TRUE(device);
  device.reset();
  ASSERT_TRUE(AwaitCalls(2 + platform::win32::kCloseAttempts));  // open, reset, the closes
  const Calls record = record_.Record();
  EXPECT_EQ(std::count(record.begin(), record.end(), "Close"), platform::win32::kCloseAttempts);
  // The test closes what the device left behind.
  EXPECT_EQ(::waveOutClose(record_.device), MMSYSERR_NOERROR);
  --record_.open;
}

}  // namespace
