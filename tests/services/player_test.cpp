// The player slot, its passes and its threads, through a recording output.
#include <QTest>

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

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
#include "services/player.h"
#include "services/reaper.h"
#include "support/file_opens.h"
#include "support/process_resources.h"
#include "support/recording_audio.h"
#include "support/system.h"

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
  } else if (change == "replaced by a FIFO") {
    fs::remove(file);
    mkfifo(file.c_str(), 0644);
  } else if (change == "chmod 000") {
    fs::permissions(file, fs::perms::none);
  }
}

class TempFolder {
 public:
  explicit TempFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              ("autoshutdown-" + name + "-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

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

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

class PlayerTest : public QObject {
  Q_OBJECT
 private slots:
  void countOnePlaysOnceAndStaysInTheSlot() {
    RecordingAudio audio;
    PlayerSlot slot(audio, testing_support::SystemFiles());
    const auto pcm = Pcm("mpeg1_l3_44k_stereo.mp3");
    services::PlayMp3(slot, 1, {kStereo});
    QVERIFY(Finishes(slot));
    const Devices devices = audio.devices();
    QCOMPARE(devices.size(), std::size_t{1});
    QVERIFY(devices[0].samples == pcm);
    QVERIFY(devices[0].drained);  // the end came only after every sample was heard
    QCOMPARE(devices[0].format, (platform::AudioFormat{44100, 2}));
    QVERIFY(slot.holdsPlayer());  // finished, stopped, still in the slot
    services::StopPlayback(slot);
    QVERIFY(!slot.holdsPlayer());
    services::StopPlayback(slot);  // twice: nothing
    QCOMPARE(audio.opens(), 1);
  }

  void countNPlaysEachPassOnAFreshDevice() {
    RecordingAudio audio;
    PlayerSlot slot(audio, testing_support::SystemFiles());
    const auto pcm = Pcm("mpeg2_l3_22k_mono.mp3");
    services::PlayMp3(slot, 3, {Fixture("mpeg2_l3_22k_mono.mp3")});
    QVERIFY(Finishes(slot));
    const Devices devices = audio.devices();
    QCOMPARE(devices.size(), std::size_t{3});
    for (const auto& device : devices) {
      QCOMPARE(device.format, (platform::AudioFormat{22050, 1}));  // 1 channel, 22050 Hz
      QVERIFY(device.samples == pcm);
      QVERIFY(device.drained);
    }
  }

  void negativeCountsPlayUntilStopped() {
    for (const int count : {-1, -5}) {
      RecordingAudio audio;
      PlayerSlot slot(audio, testing_support::SystemFiles());
      services::PlayMp3(slot, count, {Fixture("mpeg25_l3_8k_mono.mp3")});
      QVERIFY(audio.waitFor(5s, [](const Devices& d) { return d.size() >= 5; }));
      services::StopPlayback(slot);
      // An opening under way when the stop came may still finish; its device closes at once.
      QVERIFY(audio.waitForClosed(1, 500ms));
      const int opens = audio.opens();
      const std::size_t samples = audio.totalSamples();
      std::this_thread::sleep_for(50ms);
      QCOMPARE(audio.opens(), opens);  // nothing after the stop
      QCOMPARE(audio.totalSamples(), samples);
      QVERIFY(audio.waitForClosed(1, 0ms));
    }
  }

  void countZeroAndEmptyPathsStopAndStartNothing() {
    RecordingAudio audio;
    audio.paced = true;
    PlayerSlot slot(audio, testing_support::SystemFiles());
    services::PlayMp3(slot, -1, {Fixture("long_12s_8k_mono.mp3")});
    QVERIFY(audio.waitFor(5s, [](const Devices& d) { return !d.empty(); }));
    services::PlayMp3(slot, 0, {kStereo});
    QVERIFY(!slot.holdsPlayer());
    QVERIFY(audio.waitForClosed(1, 500ms));  // the earlier sound is gone
    services::PlayMp3(slot, 5, {""});
    services::PlayMp3(slot, 5, {});
    QVERIFY(!slot.holdsPlayer());
    std::this_thread::sleep_for(50ms);
    QCOMPARE(audio.opens(), 1);
  }

  void aNewCallCutsOffAndStartsFromTheBeginning() {
    RecordingAudio audio;
    audio.paced = true;  // the first file is still playing when the second call comes
    PlayerSlot slot(audio, testing_support::SystemFiles());
    const auto pcm = Pcm("long_12s_8k_mono.mp3");
    for (int call = 0; call < 2; ++call) {
      services::PlayMp3(slot, 100, {Fixture("long_12s_8k_mono.mp3")});  // the same file again
      QVERIFY(audio.waitFor(5s, [call](const Devices& d) {
        return d.size() == std::size_t(call + 1) && d.back().samples.size() > 4000;
      }));
    }
    const Devices devices = audio.devices();
    QVERIFY(devices[0].closed);
    QVERIFY(!devices[0].drained);
    QVERIFY(devices[0].samples.size() < pcm.size());  // cut off
    QVERIFY(std::equal(devices[1].samples.begin(), devices[1].samples.end(), pcm.begin()));
    services::StopPlayback(slot);
  }

  void stopEndsALongSoundAtOnce() {
    RecordingAudio audio;
    audio.paced = true;
    PlayerSlot slot(audio, testing_support::SystemFiles());
    services::PlayMp3(slot, 1, {Fixture("long_12s_8k_mono.mp3")});
    // A fifth of a second heard: the writer is in the middle of the sound.
    QVERIFY(audio.waitFor(
        5s, [](const Devices& d) { return !d.empty() && d[0].samples.size() >= 1600; }));
    const auto start = std::chrono::steady_clock::now();
    services::StopPlayback(slot);
    QVERIFY(audio.waitForClosed(1, 500ms));
    QVERIFY(std::chrono::steady_clock::now() - start < 500ms);
  }

  void aMissingFileIsSilentAndStaysInTheSlot() {
    RecordingAudio audio;
    PlayerSlot slot(audio, testing_support::SystemFiles());
    services::PlayMp3(slot, -1, {Fixture("no-such-file.mp3")});
    std::this_thread::sleep_for(200ms);
    QVERIFY(slot.holdsPlayer());
    QCOMPARE(audio.opens(), 0);
    services::StopPlayback(slot);
  }

  void noiseNeverReachesTheOutput() {
    for (const char* file : {"layer1.mp3", "text.mp3", "random.mp3", "empty.mp3"}) {
      RecordingAudio audio;
      PlayerSlot slot(audio, testing_support::SystemFiles());
      services::PlayMp3(slot, 2, {Fixture(file)});
      QVERIFY(Finishes(slot));  // both passes, the second after the pause between failures
      QCOMPARE(audio.opens(), 0);
      QCOMPARE(audio.totalSamples(), std::size_t{0});
    }
  }

  void aFailingFileIsRetriedEndlesslyWithoutSpinning() {
    const TempFolder folder("retried");
    const auto file = folder.path() / "noise.mp3";
    std::filesystem::copy_file(Fixture("layer1.mp3"), file);
    testing_support::FileOpens opens(file.string());
    QVERIFY(opens.watching());
    RecordingAudio audio;
    PlayerSlot slot(audio, testing_support::SystemFiles());
    const double cpuBefore = ProcessCpuSeconds();
    services::PlayMp3(slot, -1, {file.string()});
    QVERIFY(opens.waitFor(5, 10s));  // tried again and again
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    const auto start = std::chrono::steady_clock::now();
    services::StopPlayback(slot);
    QVERIFY(std::chrono::steady_clock::now() - start < 300ms);
    // Each try starts no sooner than the pause after the one before; a loop without pause would
    // also have used a whole core meanwhile.
    const auto& times = opens.times();
    for (std::size_t i = 1; i < times.size(); ++i) {
      const std::chrono::duration<double, std::milli> gap = times[i] - times[i - 1];
      QVERIFY2(gap > 200ms, qPrintable(QString("%1 ms between tries").arg(gap.count())));
    }
    QVERIFY2(cpu < 0.3, "the retries spin");
    QCOMPARE(audio.totalSamples(), std::size_t{0});
  }

  void noDeviceMeansSilenceAndNoProgressUntilOneIsBack() {
    const TempFolder folder("nodevice");
    const auto file = folder.path() / "ring.mp3";
    std::filesystem::copy_file(Fixture("mpeg25_l3_8k_mono.mp3"), file);
    testing_support::FileOpens opens(file.string());
    QVERIFY(opens.watching());
    RecordingAudio audio;
    audio.noDevice = true;
    PlayerSlot slot(audio, testing_support::SystemFiles());
    const auto pcm = Pcm("mpeg25_l3_8k_mono.mp3");
    const auto started = std::chrono::steady_clock::now();
    services::PlayMp3(slot, 3, {file.string()});
    // The device is looked for again after a while, not at once; the passes never advance
    // meanwhile: the file was opened once.
    QVERIFY(Eventually([&] { return audio.opens() >= 2; }));
    QVERIFY(std::chrono::steady_clock::now() - started > 500ms);
    QCOMPARE(opens.times().size(), std::size_t{1});
    QVERIFY(slot.holdsPlayer());
    audio.noDevice = false;  // a device is plugged in: the sound comes, from its beginning
    QVERIFY(audio.waitFor(5s, [](const Devices& d) { return d.size() == 3 && d[2].closed; }));
    for (const auto& device : audio.devices()) {
      QVERIFY(device.samples == pcm);
      QVERIFY(device.drained);
    }
    services::StopPlayback(slot);
  }

  void aDeviceBreakingDownEndsThePass() {
    RecordingAudio audio;
    audio.failAfterSamples = 20000;
    PlayerSlot slot(audio, testing_support::SystemFiles());
    services::PlayMp3(slot, 2, {kStereo});
    QVERIFY(audio.waitFor(5s, [](const Devices& d) { return d.size() == 2 && d[1].closed; }));
    for (const auto& device : audio.devices()) {
      QVERIFY(device.samples.size() <= 20000);
      QVERIFY(!device.drained);
    }
  }

  void theOutputFollowsAChannelChange() {
    RecordingAudio audio;
    PlayerSlot slot(audio, testing_support::SystemFiles());
    services::PlayMp3(slot, 1, {Fixture("channels_change.mp3")});
    QVERIFY(audio.waitFor(5s, [](const Devices& d) { return d.size() == 2 && d[1].closed; }));
    const Devices devices = audio.devices();
    QCOMPARE(devices[0].format, (platform::AudioFormat{44100, 2}));
    QVERIFY(devices[0].drained);  // the stereo part played out before the device was reopened
    QCOMPARE(devices[1].format, (platform::AudioFormat{44100, 1}));
    QCOMPARE(devices[0].samples.size(), std::size_t{40 * 2304});
  }

  void theListIsPlayedInOrderEachPass() {
    RecordingAudio audio;
    PlayerSlot slot(audio, testing_support::SystemFiles());
    services::PlayMp3(slot, 2, {Fixture("mpeg2_l3_22k_mono.mp3"), "", kStereo});
    QVERIFY(audio.waitFor(5s, [](const Devices& d) { return d.size() == 4 && d[3].closed; }));
    const Devices devices = audio.devices();
    const int rates[] = {22050, 44100, 22050, 44100};
    for (int i = 0; i < 4; ++i)
      QCOMPARE(devices[std::size_t(i)].format.rate, rates[i]);
  }

  void pathsAreBytesAsTheyCome() {
    // Names in UTF-8 with spaces, and in GBK, which is not UTF-8 at all.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("autoshutdown-paths-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    for (const char* name : {"闹钟 铃声 1.mp3", "\xc4\xd6\xd6\xd3.mp3"}) {
      const std::string path = folder.string() + "/" + name;  // the bytes as they are
      std::filesystem::copy_file(Fixture("mpeg25_l3_8k_mono.mp3"), path);
      RecordingAudio audio;
      PlayerSlot slot(audio, testing_support::SystemFiles());
      services::PlayMp3(slot, 1, {path});
      QVERIFY(audio.waitFor(5s, [](const Devices& d) { return d.size() == 1 && d[0].closed; }));
      QCOMPARE(audio.devices()[0].samples.size(), std::size_t{16 * 576});
    }
    std::filesystem::remove_all(folder);
  }

  // A file whose stream is searched for through a long run of frames that are never heard.
  void aLongSearchThroughAFileEndsAtOnceOnStop_data() {
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("opens");
    QTest::newRow("16 MB of Layer I") << ""
                                      << "layer1.mp3" << 0;
    QTest::newRow("a stream, then 16 MB of another rate") << "mpeg1_l3_44k_stereo.mp3"
                                                          << "mpeg2_l3_22k_mono.mp3" << 1;
  }
  void aLongSearchThroughAFileEndsAtOnceOnStop() {
    QFETCH(QString, head);
    QFETCH(QString, body);
    QFETCH(int, opens);
    const TempFolder folder("search");
    const auto file = folder.path() / "long.mp3";
    WriteRepeated(file, head.isEmpty() ? "" : Bytes(Fixture(qPrintable(head))),
                  Bytes(Fixture(qPrintable(body))), 16 << 20);
    RecordingAudio audio;
    PlayerSlot slot(audio, testing_support::SystemFiles());
    services::PlayMp3(slot, -1, {file.string()});
    std::this_thread::sleep_for(200ms);
    const auto start = std::chrono::steady_clock::now();
    services::StopPlayback(slot);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    QVERIFY2(took < 300ms, qPrintable(QString::number(took.count())));
    QCOMPARE(audio.opens(), opens);
  }

  // The ringtone is changed on disk between two calls: what is left of it plays; a file that
  // is gone or cannot be read is silence.
  void theRingtoneChangedBetweenCalls_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("heard");  // "all", "a part", "nothing"
    QTest::newRow("deleted") << "deleted"
                             << "nothing";
    QTest::newRow("cut to half") << "cut to half"
                                 << "a part";
    QTest::newRow("cut to nothing") << "cut to nothing"
                                    << "nothing";
    QTest::newRow("replaced by a folder") << "replaced by a folder"
                                          << "nothing";
    QTest::newRow("replaced by a FIFO") << "replaced by a FIFO"
                                        << "nothing";
    // Root reads a file without any permission.
    QTest::newRow("chmod 000") << "chmod 000" << (geteuid() == 0 ? "all" : "nothing");
  }
  void theRingtoneChangedBetweenCalls() {
    QFETCH(QString, change);
    QFETCH(QString, heard);
    const TempFolder folder("changed");
    const auto file = folder.path() / "铃声.mp3";
    std::filesystem::copy_file(kStereo, file);
    const auto pcm = Pcm("mpeg1_l3_44k_stereo.mp3");
    RecordingAudio audio;
    PlayerSlot slot(audio, testing_support::SystemFiles());
    services::PlayMp3(slot, 1, {file.string()});
    QVERIFY(audio.waitFor(5s, [](const Devices& d) { return d.size() == 1 && d[0].closed; }));
    QVERIFY(audio.devices()[0].samples == pcm);
    Change(change.toStdString(), file);
    services::PlayMp3(slot, 1, {file.string()});
    if (heard == "nothing") {
      std::this_thread::sleep_for(300ms);
      QCOMPARE(audio.opens(), 1);
    } else {
      QVERIFY(audio.waitFor(5s, [](const Devices& d) { return d.size() == 2 && d[1].closed; }));
      const auto played = audio.devices()[1];
      QVERIFY(played.drained);
      QVERIFY(IsPrefix(played.samples, pcm));
      if (heard == "all") QCOMPARE(played.samples.size(), pcm.size());
      if (heard == "a part") QVERIFY(!played.samples.empty() && played.samples.size() < pcm.size());
    }
    QVERIFY(slot.holdsPlayer());
    services::StopPlayback(slot);
  }

  // The ringtone is changed on disk while it plays (count 2): the pass under way plays what
  // the player has read or can still read, to its end; the next pass finds what is left.
  void theRingtoneChangedWhilePlaying_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("whole");  // the pass under way plays in full
    QTest::newRow("deleted") << "deleted" << true;
    QTest::newRow("replaced by a folder") << "replaced by a folder" << true;
    QTest::newRow("cut to nothing") << "cut to nothing" << false;
  }
  void theRingtoneChangedWhilePlaying() {
    QFETCH(QString, change);
    QFETCH(bool, whole);
    const TempFolder folder("playing");
    const auto file = folder.path() / "铃声.mp3";
    // Deleting: a short file, heard to its end. Cutting: 30 s, far more than is read ahead.
    if (whole) {
      std::filesystem::copy_file(Fixture("mpeg25_l3_8k_mono.mp3"), file);
    } else {
      WriteRepeated(file, "", Bytes(Fixture("mpeg1_l2_48k_stereo.mp3")), 30 * 16128);
    }
    const auto pcm = PcmOfFile(file.string());
    RecordingAudio audio;
    audio.paced = true;
    PlayerSlot slot(audio, testing_support::SystemFiles());
    services::PlayMp3(slot, 2, {file.string()});
    QVERIFY(audio.waitFor(
        5s, [](const Devices& d) { return !d.empty() && d[0].samples.size() > 2000; }));
    Change(change.toStdString(), file);
    QVERIFY(audio.waitFor(10s, [](const Devices& d) { return d[0].closed; }));
    std::this_thread::sleep_for(300ms);
    const Devices devices = audio.devices();
    QCOMPARE(devices.size(), std::size_t{1});  // the second pass is silent
    QVERIFY(devices[0].drained);
    QVERIFY(IsPrefix(devices[0].samples, pcm));
    if (whole) QCOMPARE(devices[0].samples.size(), pcm.size());
    if (!whole) QVERIFY(devices[0].samples.size() < pcm.size());
    services::StopPlayback(slot);
  }

  void manyQuickReplacements() {
    // As the alarm and the chimes do on every tick of their second.
    RecordingAudio audio;
    audio.paced = true;
    PlayerSlot slot(audio, testing_support::SystemFiles());
    for (int i = 0; i < 200; ++i)
      services::PlayMp3(slot, i % 2 ? 100 : -1, {kStereo});
    QVERIFY(audio.waitFor(
        5s, [](const Devices& d) { return !d.empty() && d.back().samples.size() > 0; }));
    services::StopPlayback(slot);
    QVERIFY(audio.waitForClosed(audio.devices().size(), 1s));
    // One device at a time: each opened only after the one before was closed.
    const Devices devices = audio.devices();
    for (std::size_t i = 1; i < devices.size(); ++i)
      QVERIFY(devices[i].openedAt > devices[i - 1].closedAt);
  }

  // A server that stops answering while the alarm plays: every device call blocks, stop or not,
  // as libpulse waits out its timeouts. The caller never waits for it; no new device is opened
  // while the hung one is not closed; once the server answers, the hung device closes, the last
  // call's sound plays on a device of its own, and every thread is gone again.
  void aHungServerNeverHoldsTheCaller() {
    RecordingAudio audio;
    audio.paced = true;
    const testing_support::Held before = testing_support::HeldNow();
    // Answers again after a while in any case: a player that waits for the server fails the
    // test rather than hanging it.
    std::jthread answerAgain;
    {
      PlayerSlot slot(audio, testing_support::SystemFiles());
      services::PlayMp3(slot, -1, {Fixture("long_12s_8k_mono.mp3")});
      QVERIFY(audio.waitFor(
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
      QVERIFY2(longest < 25, qPrintable(QString("a call held its caller %1 ms").arg(longest)));
      std::this_thread::sleep_for(100ms);
      QCOMPARE(audio.opens(), 1);  // the old device is not closed yet: nothing new is opened
      audio.setHung(false);
      QVERIFY(audio.waitFor(5s, [](const Devices& d) { return d.size() == 2 && d[1].closed; }));
      const Devices devices = audio.devices();
      QVERIFY(devices[1].openedAt > devices[0].closedAt);
      QVERIFY(devices[1].samples == Pcm("mpeg25_l3_8k_mono.mp3"));
    }
    answerAgain = {};
    QCOMPARE(testing_support::HeldOnceSettled(before), before);
  }

  // The program ends while the server hangs: the slot waits a bounded time for the teardown,
  // which then finishes on its own once the server answers.
  void theEndWaitsABoundedTimeForAHungServer() {
    RecordingAudio audio;
    audio.paced = true;
    const testing_support::Held before = testing_support::HeldNow();
    std::optional<PlayerSlot> slot(std::in_place, audio, testing_support::SystemFiles());
    services::PlayMp3(*slot, -1, {Fixture("long_12s_8k_mono.mp3")});
    QVERIFY(audio.waitFor(5s, [](const Devices& d) { return !d.empty(); }));
    audio.setHung(true);
    const double took = HeldMs([&] { slot.reset(); });
    const auto limit = std::chrono::duration<double, std::milli>(services::Reaper::kLimit).count();
    QVERIFY2(took >= limit - 50 && took < limit + 500, qPrintable(QString::number(took)));
    QVERIFY(!audio.devices()[0].closed);
    audio.setHung(false);
    QVERIFY(audio.waitForClosed(1, 2s));
    QCOMPARE(testing_support::HeldOnceSettled(before), before);
  }
};

QTEST_APPLESS_MAIN(PlayerTest)
#include "player_test.moc"
