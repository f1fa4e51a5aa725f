// The program's player on Windows as a user hears it: the player slot, the MP3 stream over
// libmpg123 and waveOut, under Wine, whose ALSA driver plays into the tests' paced device; what
// that device records (wave_sound.h) is what would come out of the speakers.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/player_sound.h"
#include "platform/win32/process_probe.h"
#include "platform/win32/wave_output.h"
#include "platform/win32/wave_sound.h"
#include "platform/win32/win32_files.h"
#include "services/player.h"

namespace {

using platform::AudioFormat;
using platform::win32::SystemWaveOutApi;
using platform::win32::WaveOutApi;
using platform::win32::WaveOutput;
using player_sound::Audible;
using player_sound::Decoded;
using player_sound::Fixture;
using player_sound::Sound;
using services::PlayerSlot;

using wave_sound::Await;
using wave_sound::Captured;
using wave_sound::CapturedSamples;

// About a third of a second of each stream: the passes stay short.
struct Stream {
  const char* fixture;
  std::size_t bytes;
  AudioFormat format;
};
const Stream kStereo44k{"mpeg1_l3_44k_stereo.mp3", 5500, {44100, 2}};
const Stream kMono22k{"mpeg2_l3_22k_mono.mp3", 1500, {22050, 1}};
const Stream kStereo48k{"mpeg1_l2_48k_stereo.mp3", 5000, {48000, 2}};
const Stream kMono8k{"mpeg25_l3_8k_mono.mp3", 700, {8000, 1}};

class PlayerSoundTest : public ::testing::Test {
 protected:
  // Wine starts threads of its own for sound the first time a program opens a device, and keeps
  // them: one is opened before any test counts threads.
  static void SetUpTestSuite() { EXPECT_TRUE(WaveOutput(SystemWaveOutApi()).open(kMono8k.format)); }

  void SetUp() override {
    wave_sound::ForgetCaptures();
    wave_sound::ForgetStarts();
    wave_sound::ForgetStops();
    std::filesystem::create_directories(folder_);
    threads_ = process_probe::ThreadIds();
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // A short copy of the stream in the test's folder, and its sound.
  std::string Short(const Stream& stream) {
    const auto path = folder_ / (std::string("short_") + stream.fixture);
    player_sound::WriteStart(stream.fixture, stream.bytes, path);
    return player_sound::Utf8(path);
  }

  bool Finishes() {
    return Await([&] { return slot_.playerFinished(); });
  }
  // Every thread the playback started has ended (Wine may end threads of its own meanwhile).
  ::testing::AssertionResult ThreadsBack() {
    if (Await([&] { return process_probe::NewThreads(threads_).empty(); })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << process_probe::NewThreads(threads_);
  }

  const std::filesystem::path folder_ = std::filesystem::temp_directory_path() /
                                        ("player-sound-" + std::to_string(GetCurrentProcessId()));
  std::vector<DWORD> threads_;
  const platform::win32::Win32Files files_;
  WaveOutput output_{SystemWaveOutApi()};
  PlayerSlot slot_{output_, files_};
};

class EachStream : public PlayerSoundTest, public ::testing::WithParamInterface<Stream> {};

// Each stream is heard at its own rate and channel count, sample for sample as decoded, once,
// to its end.
TEST_P(EachStream, IsHeardInItsOwnFormatExactlyOnce) {
  const Stream& stream = GetParam();
  const std::string path = Short(stream);
  const Sound sound = Decoded(path);
  ASSERT_EQ(sound.format, stream.format);
  ASSERT_GT(sound.seconds(), 0.2);
  services::PlayMp3(slot_, 1, {path});
  ASSERT_TRUE(Finishes());
  EXPECT_EQ(wave_sound::Captures(),
            std::vector<std::string>{wave_sound::CaptureFile(stream.format).filename().string()});
  EXPECT_EQ(Audible(Captured(stream.format), stream.format.channels),
            Audible(sound.samples, stream.format.channels));
  // To its last sample before the device stopped.
  ASSERT_TRUE(Await([&] { return wave_sound::RunsEnded(stream.format); }));
  EXPECT_EQ(wave_sound::UnheardSound(stream.format), 0u) << wave_sound::StopsText();
  services::StopPlayback(slot_);
  EXPECT_TRUE(ThreadsBack());
}

INSTANTIATE_TEST_SUITE_P(RatesAndChannels, EachStream,
                         ::testing::Values(kStereo44k, kMono22k, kStereo48k, kMono8k),
                         [](const auto& test) {
                           return std::to_string(test.param.format.channels) + "ch" +
                                  std::to_string(test.param.format.rate);
                         });

// Three passes follow each other, each the whole file heard to its last sample before its device
// stops, with short gaps: the device opened anew for each pass starts soon after the one before
// has played out.
TEST_F(PlayerSoundTest, ThePassesFollowEachOtherHeardWholeWithShortGaps) {
  const std::string path = Short(kStereo44k);
  const Sound sound = Decoded(path);
  services::PlayMp3(slot_, 3, {path});
  ASSERT_TRUE(Finishes());
  const auto audible = Audible(sound.samples, 2);
  EXPECT_EQ(Audible(Captured(kStereo44k.format), 2), player_sound::Repeated(audible, 3));
  ASSERT_TRUE(Await([&] { return wave_sound::RunsEnded(kStereo44k.format); }));
  EXPECT_EQ(wave_sound::UnheardSound(kStereo44k.format), 0u) << wave_sound::StopsText();
  // Each pass starts its device once, a little more than its length after the one before (the
  // silence after the sound, closing and opening). A device that ran dry on a busy machine notes
  // a start of its own and stalled meanwhile: the bound leaves room for that.
  const std::vector<double> starts = wave_sound::Starts();
  ASSERT_GE(starts.size(), 3u);
  EXPECT_LT(starts.back() - starts.front() - 2 * sound.seconds(), 2 * 0.25)
      << "seconds between the passes in all";
  services::StopPlayback(slot_);
  EXPECT_TRUE(ThreadsBack());
}

// Endless passes until stopped; after the stop nothing more is heard of them.
TEST_F(PlayerSoundTest, EndlessPassesGoOnUntilStoppedThenSilence) {
  const std::string path = Short(kMono22k);
  const auto audible = Audible(Decoded(path).samples, 1);
  services::PlayMp3(slot_, -1, {path});
  ASSERT_TRUE(
      Await([&] { return Audible(Captured(kMono22k.format), 1).size() > 3 * audible.size(); }));
  EXPECT_FALSE(slot_.playerFinished());
  services::StopPlayback(slot_);
  const std::size_t atStop = CapturedSamples(kMono22k.format);

  // Time goes on at the pace of playback with a sound of another format (recorded apart), which
  // starts only once the stopped one's device is closed.
  const std::string other = Short(kStereo44k);
  services::PlayMp3(slot_, 1, {other});
  ASSERT_TRUE(Finishes());
  const auto heard = Captured(kMono22k.format);
  // What the device had taken when the stop came, and at most what the player had given the
  // system before it: the ring of buffers.
  const auto ring = static_cast<std::size_t>(kMono22k.format.rate) * platform::win32::kWaveBuffers *
                    platform::win32::kWaveBufferTime.count() / 1000;
  EXPECT_LE(heard.size(), atStop + ring);
  ASSERT_TRUE(Await([&] { return wave_sound::RunsEnded(kMono22k.format); }));
  // Whole passes, then the start of one cut off.
  const auto all = Audible(heard, 1);
  const std::size_t passes = all.size() / audible.size();
  EXPECT_GE(passes, 3u);
  EXPECT_TRUE(
      player_sound::StartsWith(player_sound::Repeated(audible, static_cast<int>(passes) + 1), all));
  services::StopPlayback(slot_);
  EXPECT_TRUE(ThreadsBack());
}

// A new sound ends the one playing before it starts: once the new device takes its first
// samples, the old one takes none.
TEST_F(PlayerSoundTest, ANewSoundEndsTheOldOneBeforeItStarts) {
  const auto old = Decoded(Fixture("long_12s_8k_mono.mp3"));
  services::PlayMp3(slot_, 100, {Fixture("long_12s_8k_mono.mp3")});
  ASSERT_TRUE(Await([&] { return CapturedSamples(kMono8k.format) > 2000; }));
  const std::string path = Short(kMono22k);
  services::PlayMp3(slot_, 1, {path});
  ASSERT_TRUE(Await([&] { return CapturedSamples(kMono22k.format) > 0; }));
  const std::size_t oldTaken = CapturedSamples(kMono8k.format);
  ASSERT_TRUE(Finishes());
  EXPECT_EQ(CapturedSamples(kMono8k.format), oldTaken);
  // The old device was stopped while it held some of it, which was never heard.
  ASSERT_TRUE(Await([&] { return wave_sound::RunsEnded(kMono8k.format); }));
  EXPECT_GT(wave_sound::UnheardSound(kMono8k.format), 0u);
  // The old sound was cut off; the new one is heard whole, from its start.
  const auto cut = Audible(Captured(kMono8k.format), 1);
  EXPECT_LT(cut.size(), old.samples.size());
  EXPECT_TRUE(player_sound::StartsWith(Audible(old.samples, 1), cut));
  EXPECT_EQ(Audible(Captured(kMono22k.format), 1), Audible(Decoded(path).samples, 1));
  services::StopPlayback(slot_);
  EXPECT_TRUE(ThreadsBack());
}

// What holds no MPEG audio stream of layer II or III is never heard: the player fails the file
// and ends by itself.
class NoStream : public PlayerSoundTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoStream, IsNeverHeardAndThePlayerEnds) {
  services::PlayMp3(slot_, 1, {Fixture(GetParam())});
  ASSERT_TRUE(Finishes());
  EXPECT_EQ(wave_sound::Captures(), std::vector<std::string>{});
  services::StopPlayback(slot_);
  EXPECT_TRUE(ThreadsBack());
}

INSTANTIATE_TEST_SUITE_P(Files, NoStream,
                         ::testing::Values("layer1.mp3", "random.mp3", "text.mp3", "empty.mp3"),
                         [](const auto& test) {
                           std::string name = test.param;
                           return name.substr(0, name.find('.'));
                         });

// A file that cannot be opened is silence, and costs nothing while the player waits to be
// removed. Nothing can be awaited here: the player stays as it is.
TEST_F(PlayerSoundTest, AMissingFileIsSilenceWithoutCost) {
  const double cpu = process_probe::CpuSeconds();
  services::PlayMp3(slot_, -1, {player_sound::Utf8(folder_ / "missing.mp3")});
  Sleep(300);
  EXPECT_LT(process_probe::CpuSeconds() - cpu, 0.1);
  EXPECT_TRUE(slot_.holdsPlayer());
  EXPECT_FALSE(slot_.playerFinished());
  EXPECT_EQ(wave_sound::Captures(), std::vector<std::string>{});
  services::StopPlayback(slot_);
  EXPECT_TRUE(ThreadsBack());
}

// Names outside the Chinese code page (936): Hangul and an emoji in the folder and the file.
TEST_F(PlayerSoundTest, AFileNamedOutsideTheAnsiCodePagePlays) {
  const auto folder = folder_ / std::filesystem::path(u8"알람 🔔");
  std::filesystem::create_directories(folder);
  const auto file = folder / std::filesystem::path(u8"벨소리 ⏰.mp3");
  player_sound::WriteStart(kMono8k.fixture, kMono8k.bytes, file);
  const std::string path = player_sound::Utf8(file);
  services::PlayMp3(slot_, 1, {path});
  ASSERT_TRUE(Finishes());
  EXPECT_EQ(Audible(Captured(kMono8k.format), 1), Audible(Decoded(path).samples, 1));
  EXPECT_FALSE(Audible(Captured(kMono8k.format), 1).empty());
}

// A driver that hangs in waveOutReset (as one whose sound server stopped answering would): the
// calls return while it hangs, the old sound is not heard once the next one starts, and when the
// driver answers again every thread ends.
std::atomic<int> resetsHeld = 0;
HANDLE resetGate = nullptr;

MMRESULT WINAPI HangingReset(HWAVEOUT device) {
  ++resetsHeld;
  WaitForSingleObject(resetGate, INFINITE);
  --resetsHeld;
  return ::waveOutReset(device);
}

TEST_F(PlayerSoundTest, CallsReturnWhileTheDriverHangsInReset) {
  resetGate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(resetGate);
  struct Answer {
    ~Answer() { SetEvent(resetGate); }  // whatever happens, the driver answers in the end
  } answer;
  WaveOutApi api = SystemWaveOutApi();
  api.waveOutReset = HangingReset;
  WaveOutput output(api);
  PlayerSlot slot(output, files_);
  services::PlayMp3(slot, -1, {Fixture("long_12s_8k_mono.mp3")});
  ASSERT_TRUE(Await([&] { return CapturedSamples(kMono8k.format) > 2000; }));

  // The alarm's calls on the ticks of its second, then "关闭": the first one's removal of the
  // long sound hangs in the reset, the others all return meanwhile.
  const std::string ring = Short(kStereo44k);
  services::PlayMp3(slot, 100, {ring});
  ASSERT_TRUE(Await([] { return resetsHeld == 1; }));
  for (int tick = 1; tick < 20; ++tick)
    services::PlayMp3(slot, 100, {ring});
  services::StopPlayback(slot);
  EXPECT_EQ(resetsHeld, 1);

  // The next sound plays once the hung device is given up, and the old one is not heard then.
  const std::string path = Short(kMono22k);
  services::PlayMp3(slot, 1, {path});
  ASSERT_TRUE(Await([&] { return CapturedSamples(kMono22k.format) > 0; }));
  const auto oldHeard = Audible(Captured(kMono8k.format), 1);
  ASSERT_TRUE(Await([&] { return slot.playerFinished(); }));
  EXPECT_EQ(Audible(Captured(kMono8k.format), 1), oldHeard);
  EXPECT_EQ(Audible(Captured(kMono22k.format), 1), Audible(Decoded(path).samples, 1));
  EXPECT_EQ(wave_sound::CapturedSamples(kStereo44k.format), 0u);  // the replaced calls: none

  SetEvent(resetGate);
  services::StopPlayback(slot);
  EXPECT_TRUE(Await([] { return resetsHeld == 0; }));
  EXPECT_TRUE(ThreadsBack());
}

}  // namespace
