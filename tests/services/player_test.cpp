// The player slot, its passes and its threads, through a recording output.
#include "services/player.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "services/mp3_stream.h"
#include "services/reaper.h"
#include "support/file_opens.h"
#include "support/process_resources.h"
#include "support/recording_audio.h"
#include "support/system.h"
#include "support/temp_folder.h"

using namespace std::chrono_literals;
using services::PlayerSlot;
using testing_support::RecordingAudio;
using Devices = std::vector<RecordingAudio::Device>;

namespace {

std::string Fixture(const char* name) {
  return std::string(AUTOSHUTDOWN_FIXTURES "/") + name;
}

std::vector<std::int16_t> PcmOfFile(const std::string& path) {
  auto stream = services::Mp3Stream::open(testing_support::SystemFiles(), path);
  std::vector<std::int16_t> all;
  services::PcmFormat format;
  std::vector<std::int16_t> samples;
  while (stream && stream->next(format, samples) == services::Mp3Stream::Status::Pcm) {
    all.insert(all.end(), samples.begin(), samples.end());
  }
  return all;
}

std::vector<std::int16_t> Pcm(const char* name) {
  return PcmOfFile(Fixture(name));
}

const std::string kStereo = Fixture("mpeg1_l3_44k_stereo.mp3");

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file of the head followed by the body repeated up to the size.
void WriteRepeated(const std::filesystem::path& file, const std::string& head,
                   const std::string& body, std::size_t size) {
  std::ofstream out(file, std::ios::binary);
  out << head;
  for (std::size_t written = head.size(); written < size; written += body.size())
    out << body;
}

bool IsPrefix(const std::vector<std::int16_t>& part, const std::vector<std::int16_t>& whole) {
  return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

// The ways a ringtone file can change under the player.
void Change(const std::string& change, const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  if (change == "deleted") {
    fs::remove(file);
  } else if (change == "cut to half") {
    fs::resize_file(file, fs::file_size(file) / 2);
  } else if (change == "cut to nothing") {
    fs::resize_file(file, 0);
  } else if (change == "replaced by a folder") {
    fs::remove(file);
    fs::create_directory(file);
#ifndef _WIN32
  } else if (change == "replaced by a FIFO") {
    fs::remove(file);
    mkfifo(file.c_str(), 0644);
#endif
  } else if (change == "chmod 000") {
    fs::permissions(file, fs::perms::none);
  }
}

// Waits until the condition holds or the time is up.
template <typename Condition>
bool Eventually(Condition condition, std::chrono::milliseconds limit = 5s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// The player has played its last pass and ended by itself: nothing more can be heard from it.
bool Finishes(const PlayerSlot& slot) {
  return Eventually([&] { return slot.playerFinished(); });
}

template <typename Call>
double HeldMs(Call call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

using testing_support::TempFolder;
using testing_support::Utf8;

TEST(Player, CountOnePlaysOnceAndStaysInTheSlot) {
  RecordingAudio audio;
  PlayerSlot slot(audio, testing_support::SystemFiles());
  const auto pcm = Pcm("mpeg1_l3_44k_stereo.mp3");
  services::PlayMp3(slot, 1, {kStereo});
  EXPECT_TRUE(Finishes(slot));
  const Devices devices = audio.devices();
  ASSERT_EQ(devices.size(), std::size_t{1});
  EXPECT_TRUE(devices[0].samples == pcm);
  EXPECT_TRUE(devices[0].drained);  // the end came only after every sample was heard
  EXPECT_EQ(devices[0].format, (platform::AudioFormat{44100, 2}));
  EXPECT_TRUE(slot.holdsPlayer());  // finished, stopped, still in the slot
  services::StopPlayback(slot);
  EXPECT_FALSE(slot.holdsPlayer());
  services::StopPlayback(slot);  // twice: nothing
  EXPECT_EQ(audio.opens(), 1);
}

TEST(Player, CountNPlaysEachPassOnAFreshDevice) {
  RecordingAudio audio;
  PlayerSlot slot(audio, testing_support::SystemFiles());
  const auto pcm = Pcm("mpeg2_l3_22k_mono.mp3");
  services::PlayMp3(slot, 3, {Fixture("mpeg2_l3_22k_mono.mp3")});
  EXPECT_TRUE(Finishes(slot));
  const Devices devices = audio.devices();
  ASSERT_EQ(devices.size(), std::size_t{3});
  for (const auto& device : devices) {
    EXPECT_EQ(device.format, (platform::AudioFormat{22050, 1}));  // 1 channel, 22050 Hz
    EXPECT_TRUE(device.samples == pcm);
    EXPECT_TRUE(device.drained);
  }
}

TEST(Player, NegativeCountsPlayUntilStopped) {
  for (const int count : {-1, -5}) {
    RecordingAudio audio;
    PlayerSlot slot(audio, testing_support::SystemFiles());
    services::PlayMp3(slot, count, {Fixture("mpeg25_l3_8k_mono.mp3")});
    EXPECT_TRUE(audio.waitFor(5s, [](const Devices& d) { return d.size() >= 5; }));
    services::StopPlayback(slot);
    // An opening under way when the stop came may still finish; its device closes at once.
    EXPECT_TRUE(audio.waitForClosed(1, 500ms));
    const int opens = audio.opens();
    const std::size_t samples = audio.totalSamples();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(audio.opens(), opens);  // nothing after the stop
    EXPECT_EQ(audio.totalSamples(), samples);
    EXPECT_TRUE(audio.waitForClosed(1, 0ms));
  }
}

TEST(Player, CountZeroAndEmptyPathsStopAndStartNothing) {
  RecordingAudio audio;
  audio.paced = true;
  PlayerSlot slot(audio, testing_support::SystemFiles());
  services::PlayMp3(slot, -1, {Fixture("long_12s_8k_mono.mp3")});
  EXPECT_TRUE(audio.waitFor(5s, [](const Devices& d) { return !d.empty(); }));
  services::PlayMp3(slot, 0, {kStereo});
  EXPECT_FALSE(slot.holdsPlayer());
  EXPECT_TRUE(audio.waitForClosed(1, 500ms));  // the earlier sound is gone
  services::PlayMp3(slot, 5, {""});
  services::PlayMp3(slot, 5, {});
  EXPECT_FALSE(slot.holdsPlayer());
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(audio.opens(), 1);
}

TEST(Player, ANewCallCutsOffAndStartsFromTheBeginning) {
  RecordingAudio audio;
  audio.paced = true;  // the first file is still playing when the second call comes
  PlayerSlot slot(audio, testing_support::SystemFiles());
  const auto pcm = Pcm("long_12s_8k_mono.mp3");
  for (int call = 0; call < 2; ++call) {
    services::PlayMp3(slot, 100, {Fixture("long_12s_8k_mono.mp3")});  // the same file again
    EXPECT_TRUE(audio.waitFor(5s, [call](const Devices& d) {
      return d.size() == std::size_t(call + 1) && d.back().samples.size() > 4000;
    }));
  }
  const Devices devices = audio.devices();
  EXPECT_TRUE(devices[0].closed);
  EXPECT_FALSE(devices[0].drained);
  EXPECT_TRUE(devices[0].samples.size() < pcm.size());  // cut off
  EXPECT_TRUE(std::equal(devices[1].samples.begin(), devices[1].samples.end(), pcm.begin()));
  services::StopPlayback(slot);
}

TEST(Player, StopEndsALongSoundAtOnce) {
  RecordingAudio audio;
  audio.paced = true;
  PlayerSlot slot(audio, testing_support::SystemFiles());
  services::PlayMp3(slot, 1, {Fixture("long_12s_8k_mono.mp3")});
  // A fifth of a second heard: the writer is in the middle of the sound.
  EXPECT_TRUE(audio.waitFor(
      5s, [](const Devices& d) { return !d.empty() && d[0].samples.size() >= 1600; }));
  const auto start = std::chrono::steady_clock::now();
  services::StopPlayback(slot);
  EXPECT_TRUE(audio.waitForClosed(1, 500ms));
  EXPECT_TRUE(std::chrono::steady_clock::now() - start < 500ms);
}

TEST(Player, AMissingFileIsSilentAndStaysInTheSlot) {
  RecordingAudio audio;
  PlayerSlot slot(audio, testing_support::SystemFiles());
  services::PlayMp3(slot, -1, {Fixture("no-such-file.mp3")});
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(slot.holdsPlayer());
  EXPECT_EQ(audio.opens(), 0);
  services::StopPlayback(slot);
}

TEST(Player, NoiseNeverReachesTheOutput) {
  for (const char* file : {"layer1.mp3", "text.mp3", "random.mp3", "empty.mp3"}) {
    RecordingAudio audio;
    PlayerSlot slot(audio, testing_support::SystemFiles());
    services::PlayMp3(slot, 2, {Fixture(file)});
    EXPECT_TRUE(Finishes(slot));  // both passes, the second after the pause between failures
    EXPECT_EQ(audio.opens(), 0);
    EXPECT_EQ(audio.totalSamples(), std::size_t{0});
  }
}

TEST(Player, AFailingFileIsRetriedEndlesslyWithoutSpinning) {
  const TempFolder folder("retried");
  const auto file = folder.path() / "noise.mp3";
  std::filesystem::copy_file(Fixture("layer1.mp3"), file);
  const testing_support::FileOpens opens(testing_support::SystemFiles(), Utf8(file));
  RecordingAudio audio;
  PlayerSlot slot(audio, opens);
  const double cpuBefore = testing_support::ProcessCpuSeconds();
  services::PlayMp3(slot, -1, {Utf8(file)});
  EXPECT_TRUE(opens.waitFor(5, 10s));  // tried again and again
  const double cpu = testing_support::ProcessCpuSeconds() - cpuBefore;
  const auto start = std::chrono::steady_clock::now();
  services::StopPlayback(slot);
  EXPECT_TRUE(std::chrono::steady_clock::now() - start < 300ms);
  // Each try starts no sooner than the pause after the one before; a loop without pause would
  // also have used a whole core meanwhile.
  const auto times = opens.times();
  for (std::size_t i = 1; i < times.size(); ++i) {
    const std::chrono::duration<double, std::milli> gap = times[i] - times[i - 1];
    EXPECT_TRUE(gap > 200ms) << gap.count() << " ms between tries";
  }
  EXPECT_TRUE(cpu < 0.3) << "the retries spin";
  EXPECT_EQ(audio.totalSamples(), std::size_t{0});
}

TEST(Player, NoDeviceMeansSilenceAndNoProgressUntilOneIsBack) {
  const TempFolder folder("nodevice");
  const auto file = folder.path() / "ring.mp3";
  std::filesystem::copy_file(Fixture("mpeg25_l3_8k_mono.mp3"), file);
  const testing_support::FileOpens opens(testing_support::SystemFiles(), Utf8(file));
  RecordingAudio audio;
  audio.noDevice = true;
  PlayerSlot slot(audio, opens);
  const auto pcm = Pcm("mpeg25_l3_8k_mono.mp3");
  const auto started = std::chrono::steady_clock::now();
  services::PlayMp3(slot, 3, {Utf8(file)});
  // The device is looked for again after a while, not at once; the passes never advance
  // meanwhile: the file was opened once.
  EXPECT_TRUE(Eventually([&] { return audio.opens() >= 2; }));
  EXPECT_TRUE(std::chrono::steady_clock::now() - started > 500ms);
  EXPECT_EQ(opens.times().size(), std::size_t{1});
  EXPECT_TRUE(slot.holdsPlayer());
  audio.noDevice = false;  // a device is plugged in: the sound comes, from its beginning
  EXPECT_TRUE(audio.waitFor(5s, [](const Devices& d) { return d.size() == 3 && d[2].closed; }));
  for (const auto& device : audio.devices()) {
    EXPECT_TRUE(device.samples == pcm);
    EXPECT_TRUE(device.drained);
  }
  services::StopPlayback(slot);
}

TEST(Player, ADeviceBreakingDownEndsThePass) {
  RecordingAudio audio;
  audio.failAfterSamples = 20000;
  PlayerSlot slot(audio, testing_support::SystemFiles());
  services::PlayMp3(slot, 2, {kStereo});
  EXPECT_TRUE(audio.waitFor(5s, [](const Devices& d) { return d.size() == 2 && d[1].closed; }));
  for (const auto& device : audio.devices()) {
    EXPECT_TRUE(device.samples.size() <= 20000);
    EXPECT_FALSE(device.drained);
  }
}

TEST(Player, TheOutputFollowsAChannelChange) {
  RecordingAudio audio;
  PlayerSlot slot(audio, testing_support::SystemFiles());
  services::PlayMp3(slot, 1, {Fixture("channels_change.mp3")});
  EXPECT_TRUE(audio.waitFor(5s, [](const Devices& d) { return d.size() == 2 && d[1].closed; }));
  const Devices devices = audio.devices();
  EXPECT_EQ(devices[0].format, (platform::AudioFormat{44100, 2}));
  EXPECT_TRUE(devices[0].drained);  // the stereo part played out before the device was reopened
  EXPECT_EQ(devices[1].format, (platform::AudioFormat{44100, 1}));
  EXPECT_EQ(devices[0].samples.size(), std::size_t{40 * 2304});
}

TEST(Player, TheListIsPlayedInOrderEachPass) {
  RecordingAudio audio;
  PlayerSlot slot(audio, testing_support::SystemFiles());
  services::PlayMp3(slot, 2, {Fixture("mpeg2_l3_22k_mono.mp3"), "", kStereo});
  EXPECT_TRUE(audio.waitFor(5s, [](const Devices& d) { return d.size() == 4 && d[3].closed; }));
  const Devices devices = audio.devices();
  const int rates[] = {22050, 44100, 22050, 44100};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(devices[std::size_t(i)].format.rate, rates[i]);
}

TEST(Player, PathsAreBytesAsTheyCome) {
  const TempFolder folder("paths");
  // Names in UTF-8 with spaces, and in GBK, which is not UTF-8 at all. A Windows name is UTF-16,
  // so a path given to it must be UTF-8: there is no name of GBK bytes to make or to open.
  std::vector<std::string> names = {"闹钟 铃声 1.mp3"};
#ifndef _WIN32
  names.push_back("\xc4\xd6\xd6\xd3.mp3");
#endif
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string path = Utf8(folder.path()) + "/" + name;  // the bytes as they are
#ifdef _WIN32
    std::filesystem::copy_file(Fixture("mpeg25_l3_8k_mono.mp3"), testing_support::PathOfUtf8(path));
#else
    std::filesystem::copy_file(Fixture("mpeg25_l3_8k_mono.mp3"), path);
#endif
    RecordingAudio audio;
    PlayerSlot slot(audio, testing_support::SystemFiles());
    services::PlayMp3(slot, 1, {path});
    ASSERT_TRUE(audio.waitFor(5s, [](const Devices& d) { return d.size() == 1 && d[0].closed; }));
    EXPECT_EQ(audio.devices()[0].samples.size(), std::size_t{16 * 576});
  }
}

// A file whose stream is searched for through a long run of frames that are never heard.
TEST(Player, ALongSearchThroughAFileEndsAtOnceOnStop) {
  struct Row {
    const char* name;
    const char* head;
    const char* body;
    int opens;
  };
  const Row rows[] = {
      {"16 MB of Layer I", "", "layer1.mp3", 0},
      {"a stream, then 16 MB of another rate", "mpeg1_l3_44k_stereo.mp3", "mpeg2_l3_22k_mono.mp3",
       1},
  };
  for (const auto& [name, head, body, opens] : rows) {
    SCOPED_TRACE(name);
    const TempFolder folder("search");
    const auto file = folder.path() / "long.mp3";
    WriteRepeated(file, *head ? Bytes(Fixture(head)) : "", Bytes(Fixture(body)), 16 << 20);
    RecordingAudio audio;
    PlayerSlot slot(audio, testing_support::SystemFiles());
    services::PlayMp3(slot, -1, {Utf8(file)});
    std::this_thread::sleep_for(200ms);
    const auto start = std::chrono::steady_clock::now();
    services::StopPlayback(slot);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(took < 300ms) << took.count() << " ms";
    EXPECT_EQ(audio.opens(), opens);
  }
}

// The ringtone is changed on disk between two calls: what is left of it plays; a file that
// is gone or cannot be read is silence.
TEST(Player, TheRingtoneChangedBetweenCalls) {
  struct Row {
    std::string change;
    std::string heard;  // "all", "a part", "nothing"
  };
  std::vector<Row> rows = {
      {"deleted", "nothing"},
      {"cut to half", "a part"},
      {"cut to nothing", "nothing"},
      {"replaced by a folder", "nothing"},
  };
#ifdef _WIN32
  // A file on Windows has no read permission to take away: it is only made read-only.
  rows.push_back({"chmod 000", "all"});
#else
  rows.push_back({"replaced by a FIFO", "nothing"});
  // Root reads a file without any permission.
  rows.push_back({"chmod 000", geteuid() == 0 ? "all" : "nothing"});
#endif
  for (const auto& [change, heard] : rows) {
    SCOPED_TRACE(change);
    const TempFolder folder("changed");
    const auto file = folder.path() / u8"铃声.mp3";
    std::filesystem::copy_file(kStereo, file);
    const auto pcm = Pcm("mpeg1_l3_44k_stereo.mp3");
    RecordingAudio audio;
    PlayerSlot slot(audio, testing_support::SystemFiles());
    services::PlayMp3(slot, 1, {Utf8(file)});
    ASSERT_TRUE(audio.waitFor(5s, [](const Devices& d) { return d.size() == 1 && d[0].closed; }));
    EXPECT_TRUE(audio.devices()[0].samples == pcm);
    Change(change, file);
    services::PlayMp3(slot, 1, {Utf8(file)});
    if (heard == "nothing") {
      std::this_thread::sleep_for(300ms);
      EXPECT_EQ(audio.opens(), 1);
    } else {
      ASSERT_TRUE(audio.waitFor(5s, [](const Devices& d) { return d.size() == 2 && d[1].closed; }));
      const auto played = audio.devices()[1];
      EXPECT_TRUE(played.drained);
      EXPECT_TRUE(IsPrefix(played.samples, pcm));
      if (heard == "all") {
        EXPECT_EQ(played.samples.size(), pcm.size());
      }
      if (heard == "a part") {
        EXPECT_TRUE(!played.samples.empty() && played.samples.size() < pcm.size());
      }
    }
    EXPECT_TRUE(slot.holdsPlayer());
    services::StopPlayback(slot);
    // Writable again, so that the folder can go.
    std::error_code ignored;
    std::filesystem::permissions(file, std::filesystem::perms::owner_all, ignored);
  }
}

// The ringtone is changed on disk while it plays (count 2): the pass under way plays what
// the player has read or can still read, to its end; the next pass finds what is left.
TEST(Player, TheRingtoneChangedWhilePlaying) {
  struct Row {
    std::string change;
    bool whole;  // the pass under way plays in full
  };
  const Row rows[] = {
      {"deleted", true},
      {"replaced by a folder", true},
      {"cut to nothing", false},
  };
  for (const auto& [change, whole] : rows) {
    SCOPED_TRACE(change);
    const TempFolder folder("playing");
    const auto file = folder.path() / u8"铃声.mp3";
    // Deleting: a short file, heard to its end. Cutting: 30 s, far more than is read ahead.
    if (whole) {
      std::filesystem::copy_file(Fixture("mpeg25_l3_8k_mono.mp3"), file);
    } else {
      WriteRepeated(file, "", Bytes(Fixture("mpeg1_l2_48k_stereo.mp3")), 30 * 16128);
    }
    const auto pcm = PcmOfFile(Utf8(file));
    RecordingAudio audio;
    audio.paced = true;
    PlayerSlot slot(audio, testing_support::SystemFiles());
    services::PlayMp3(slot, 2, {Utf8(file)});
    EXPECT_TRUE(audio.waitFor(
        5s, [](const Devices& d) { return !d.empty() && d[0].samples.size() > 2000; }));
    Change(change, file);
    EXPECT_TRUE(audio.waitFor(10s, [](const Devices& d) { return d[0].closed; }));
    std::this_thread::sleep_for(300ms);
    const Devices devices = audio.devices();
    ASSERT_EQ(devices.size(), std::size_t{1});  // the second pass is silent
    EXPECT_TRUE(devices[0].drained);
    EXPECT_TRUE(IsPrefix(devices[0].samples, pcm));
    if (whole) {
      EXPECT_EQ(devices[0].samples.size(), pcm.size());
    }
    if (!whole) {
      EXPECT_TRUE(devices[0].samples.size() < pcm.size());
    }
    services::StopPlayback(slot);
  }
}

TEST(Player, ManyQuickReplacements) {
  // As the alarm and the chimes do on every tick of their second.
  RecordingAudio audio;
  audio.paced = true;
  PlayerSlot slot(audio, testing_support::SystemFiles());
  for (int i = 0; i < 200; ++i)
    services::PlayMp3(slot, i % 2 ? 100 : -1, {kStereo});
  EXPECT_TRUE(audio.waitFor(
      5s, [](const Devices& d) { return !d.empty() && d.back().samples.size() > 0; }));
  services::StopPlayback(slot);
  EXPECT_TRUE(audio.waitForClosed(audio.devices().size(), 1s));
  // One device at a time: each opened only after the one before was closed.
  const Devices devices = audio.devices();
  for (std::size_t i = 1; i < devices.size(); ++i)
    EXPECT_TRUE(devices[i].openedAt > devices[i - 1].closedAt);
}

// What the first players of a process make once and keeps (the runtime's own, under Wine) is made
// before a test counts what the process holds: a player, replaced, then stopped.
void PlayOnceBeforeTheCount() {
  RecordingAudio audio;
  PlayerSlot slot(audio, testing_support::SystemFiles());
  services::PlayMp3(slot, -1, {Fixture("mpeg25_l3_8k_mono.mp3")});
  services::PlayMp3(slot, -1, {Fixture("mpeg25_l3_8k_mono.mp3")});  // the first one torn down
  services::StopPlayback(slot);
}

// How long a PlayMp3 or StopPlayback may hold its caller while the server hangs. Each call starts
// the new player's threads and a teardown thread; under Wine every thread start goes through the
// wineserver, which a busy machine keeps waiting tens of milliseconds (66 ms seen, with the load
// at 5 on two cores). A call that waited for the hung server would still take seconds.
#ifdef _WIN32
constexpr double kCallsHoldNoLongerMs = 250;
#else
constexpr double kCallsHoldNoLongerMs = 25;
#endif

// A server that stops answering while the alarm plays: every device call blocks, stop or not,
// as libpulse waits out its timeouts. The caller never waits for it; no new device is opened
// while the hung one is not closed; once the server answers, the hung device closes, the last
// call's sound plays on a device of its own, and every thread is gone again.
TEST(Player, AHungServerNeverHoldsTheCaller) {
  PlayOnceBeforeTheCount();
  const testing_support::Held before = testing_support::HeldNow();
  // The output is made and goes within the count: on Windows its locks hold handles of their own,
  // made when first waited on.
  {
    RecordingAudio audio;
    audio.paced = true;
    // Answers again after a while in any case: a player that waits for the server fails the
    // test rather than hanging it.
    std::jthread answerAgain;
    {
      PlayerSlot slot(audio, testing_support::SystemFiles());
      services::PlayMp3(slot, -1, {Fixture("long_12s_8k_mono.mp3")});
      EXPECT_TRUE(audio.waitFor(
          5s, [](const Devices& d) { return !d.empty() && d[0].samples.size() > 800; }));
      audio.setHung(true);
      answerAgain = std::jthread([&audio](std::stop_token stop) {
        std::mutex mutex;
        std::unique_lock lock(mutex);
        std::condition_variable_any().wait_for(lock, stop, 5s, [] { return false; });
        audio.setHung(false);
      });
      double longest = 0;
      for (int tick = 0; tick < 20; ++tick) {  // the alarm's calls on the ticks of its second
        longest = std::max(longest, HeldMs([&] { services::PlayMp3(slot, 100, {kStereo}); }));
      }
      longest = std::max(longest, HeldMs([&] { services::StopPlayback(slot); }));
      services::PlayMp3(slot, 1, {Fixture("mpeg25_l3_8k_mono.mp3")});
      EXPECT_TRUE(longest < kCallsHoldNoLongerMs) << "a call held its caller " << longest << " ms";
      std::this_thread::sleep_for(100ms);
      EXPECT_EQ(audio.opens(), 1);  // the old device is not closed yet: nothing new is opened
      audio.setHung(false);
      ASSERT_TRUE(audio.waitFor(5s, [](const Devices& d) { return d.size() == 2 && d[1].closed; }));
      const Devices devices = audio.devices();
      EXPECT_TRUE(devices[1].openedAt > devices[0].closedAt);
      EXPECT_TRUE(devices[1].samples == Pcm("mpeg25_l3_8k_mono.mp3"));
    }
    answerAgain = {};
  }
  EXPECT_EQ(testing_support::HeldOnceSettled(before), before);
}

// The program ends while the server hangs: the slot waits a bounded time for the teardown,
// which then finishes on its own once the server answers.
TEST(Player, TheEndWaitsABoundedTimeForAHungServer) {
  PlayOnceBeforeTheCount();
  const testing_support::Held before = testing_support::HeldNow();
  {
    RecordingAudio audio;  // within the count, as above
    audio.paced = true;
    std::optional<PlayerSlot> slot(std::in_place, audio, testing_support::SystemFiles());
    services::PlayMp3(*slot, -1, {Fixture("long_12s_8k_mono.mp3")});
    ASSERT_TRUE(audio.waitFor(5s, [](const Devices& d) { return !d.empty(); }));
    audio.setHung(true);
    const double took = HeldMs([&] { slot.reset(); });
    const auto limit = std::chrono::duration<double, std::milli>(services::Reaper::kLimit).count();
    EXPECT_TRUE(took >= limit - 50 && took < limit + 500) << took << " ms";
    EXPECT_FALSE(audio.devices()[0].closed);
    audio.setHung(false);
    EXPECT_TRUE(audio.waitForClosed(1, 2s));
    // The teardown's thread, which still uses the output, is gone before the output goes.
    EXPECT_EQ(testing_support::HeldOnceSettled(before).threads, before.threads);
  }
  EXPECT_EQ(testing_support::HeldOnceSettled(before), before);
}
}  // namespace
