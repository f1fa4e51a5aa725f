// The player through real ALSA, on devices of the test's own: a file plugin that captures what
// would be heard, a device that does not exist, and a device paced like real playback. The
// machine's sound card is never used: every test points ALSA_CONFIG_PATH at its own file.
#include <QTest>

#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/alsa_output.h"
#include "services/mp3_stream.h"
#include "services/player.h"
#include "support/process_resources.h"
#include "support/system.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing_support::Held;

namespace {

std::string Fixture(const char* name) {
  return std::string(AUTOSHUTDOWN_FIXTURES "/") + name;
}

std::vector<std::int16_t> Pcm(const std::string& path) {
  auto stream = services::Mp3Stream::open(testing_support::SystemFiles(), path);
  std::vector<std::int16_t> all;
  services::PcmFormat format;
  std::vector<std::int16_t> samples;
  while (stream && stream->next(format, samples) == services::Mp3Stream::Status::Pcm) {
    all.insert(all.end(), samples.begin(), samples.end());
  }
  return all;
}

std::vector<std::int16_t> ReadSamples(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

std::uintmax_t SizeOf(const fs::path& file) {
  std::error_code error;
  const auto size = fs::file_size(file, error);
  return error ? 0 : size;
}

std::vector<std::uint64_t> ReadTimes(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::uint64_t> times;
  for (std::uint64_t t; in >> t;)
    times.push_back(t);
  return times;
}

template <typename Condition>
bool WaitFor(std::chrono::milliseconds limit, Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// What the device took is the sound, then no more than a tenth of a second of silence: the end of
// a pass is padded so that a sound server plays the last samples out.
bool IsFollowedBySilence(const std::vector<std::int16_t>& captured,
                         const std::vector<std::int16_t>& sound) {
  if (captured.size() < sound.size() || !std::equal(sound.begin(), sound.end(), captured.begin())) {
    return false;
  }
  return captured.size() - sound.size() <= 48000 * 2 / 10 &&
         std::all_of(captured.begin() + static_cast<std::ptrdiff_t>(sound.size()), captured.end(),
                     [](std::int16_t sample) { return sample == 0; });
}

// How long StopPlayback blocks its caller.
std::chrono::duration<double, std::milli> TimedStop(services::PlayerSlot& slot) {
  const auto start = std::chrono::steady_clock::now();
  services::StopPlayback(slot);
  return std::chrono::steady_clock::now() - start;
}

// A path of exactly length bytes, in folder: folders named in Chinese with spaces, then the file.
std::string LongPath(const fs::path& folder, std::size_t length) {
  const std::string name = "/闹钟 铃声.mp3";
  std::string component;
  while (component.size() < 200)
    component += "铃声 文件夹 ";  // 17 bytes
  std::string path = folder.string();
  // Each name may have 255 bytes at most; the last folder takes up the rest: spaces, then
  // three-byte characters.
  while (length - path.size() - 1 - name.size() > 255)
    path += "/" + component;
  const std::size_t rest = length - path.size() - 1 - name.size();
  // Appended in place: GCC 12 at -O2 takes "/" + std::string(...) for an overlapping copy
  // (a false -Wrestrict in the inlined insert).
  path += '/';
  path.append(rest % 3, ' ');
  for (std::size_t i = 0; i < rest / 3; ++i)
    path += "目";
  return path + name;
}

}  // namespace

class AlsaOutputTest : public QObject {
  Q_OBJECT
  fs::path folder_;
  platform::os::AlsaOutput output_;

  // Points ALSA at a configuration of the test's own and makes it read it afresh.
  void useConfiguration(const std::string& text) {
    const fs::path file = folder_ / "asound.conf";
    std::ofstream(file) << text;
    setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + file.string()).c_str(), 1);
    snd_config_update_free_global();
  }

  void usePacedDevice(const std::string& options = "") {
    useConfiguration("pcm_type.paced { lib \"" AUTOSHUTDOWN_PACED_PCM
                     "\" }\n"
                     "pcm.!default { type paced " +
                     options + " }\n");
  }

  // Plays the file once on a device that captures what would be heard, into the capture file
  // named (the file plugin names it by rate, channels and bits).
  std::vector<std::int16_t> playCaptured(const std::string& path, const std::string& capture,
                                         std::size_t expectedSamples) {
    useConfiguration("pcm.!default { type file slave.pcm \"null\" file \"" + folder_.string() +
                     "/out_%r_%c_%b.raw\" format \"raw\" }\n");
    const fs::path captured = folder_ / capture;
    fs::remove(captured);
    services::PlayerSlot slot(output_, testing_support::SystemFiles());
    services::PlayMp3(slot, 1, {path});
    WaitFor(5s, [&] { return SizeOf(captured) >= expectedSamples * 2; });
    std::this_thread::sleep_for(50ms);
    services::StopPlayback(slot);
    return ReadSamples(captured);
  }

 private slots:
  void initTestCase() {
    folder_ = fs::temp_directory_path() / ("autoshutdown-alsa-" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void cleanupTestCase() { fs::remove_all(folder_); }

  void capturedSoundIsTheDecodedPcm_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("capture");
    QTest::newRow("MPEG-1 Layer III stereo") << "mpeg1_l3_44k_stereo.mp3"
                                             << "out_44100_2_16.raw";
    QTest::newRow("MPEG-2 Layer III mono 22.05 kHz") << "mpeg2_l3_22k_mono.mp3"
                                                     << "out_22050_1_16.raw";
    QTest::newRow("Layer II 48 kHz") << "mpeg1_l2_48k_stereo.mp3"
                                     << "out_48000_2_16.raw";
  }
  void capturedSoundIsTheDecodedPcm() {
    QFETCH(QString, file);
    QFETCH(QString, capture);
    const std::string path = Fixture(file.toUtf8().constData());
    const auto expected = Pcm(path);
    QVERIFY(
        IsFollowedBySilence(playCaptured(path, capture.toStdString(), expected.size()), expected));
  }

  void aLongPathWithChineseNamesAndSpacesPlays_data() {
    QTest::addColumn<int>("length");
    QTest::newRow("4000 bytes") << 4000;
    QTest::newRow("4095 bytes, the longest path there is") << 4095;
  }
  void aLongPathWithChineseNamesAndSpacesPlays() {
    QFETCH(int, length);
    const fs::path deep = folder_ / "deep";
    const std::string path = LongPath(deep, static_cast<std::size_t>(length));
    QCOMPARE(path.size(), static_cast<std::size_t>(length));
    fs::create_directories(fs::path(path).parent_path());
    fs::copy_file(Fixture("mpeg1_l3_44k_stereo.mp3"), path);
    const auto expected = Pcm(Fixture("mpeg1_l3_44k_stereo.mp3"));
    QVERIFY(
        IsFollowedBySilence(playCaptured(path, "out_44100_2_16.raw", expected.size()), expected));
    fs::remove_all(deep);
  }

  // Silence, no spinning while the player waits for a device, and nothing left behind.
  void noDeviceIsSilence_data() {
    QTest::addColumn<QString>("configuration");
    QTest::newRow("the stock default, without a card") << "defaults.pcm.card 97\n"
                                                          "defaults.ctl.card 97\n";
    QTest::newRow("a card that does not exist") << "pcm.!default { type hw card 97 device 0 }\n";
    QTest::newRow("a plugin that cannot be loaded")
        << "pcm_type.missing { lib \"/nonexistent/libasound_module_pcm_missing.so\" }\n"
           "pcm.!default { type missing }\n";
    QTest::newRow("a device that is away") << "pcm_type.paced { lib \"" AUTOSHUTDOWN_PACED_PCM
                                              "\" }\n"
                                              "pcm.!default { type paced gone_file \"GONE\" }\n";
  }
  void noDeviceIsSilence() {
    QFETCH(QString, configuration);
    const fs::path gone = folder_ / "gone";
    std::ofstream{gone};
    useConfiguration(configuration.replace("GONE", QString::fromStdString(gone)).toStdString());
    const Held before = testing_support::HeldNow();
    {
      services::PlayerSlot slot(output_, testing_support::SystemFiles());
      const double cpu = testing_support::ProcessCpuSeconds();
      services::PlayMp3(slot, -1, {Fixture("mpeg1_l3_44k_stereo.mp3")});
      std::this_thread::sleep_for(1200ms);  // with one more look for a device
      QVERIFY(testing_support::ProcessCpuSeconds() - cpu < 0.3);
      QVERIFY(slot.holdsPlayer());
      const auto took = TimedStop(slot);
      QVERIFY2(took < 200ms, qPrintable(QString::number(took.count())));
    }
    const Held after = testing_support::HeldOnceSettled(before);
    QCOMPARE(after.threads, before.threads);
    QCOMPARE(after.descriptors, before.descriptors);
    fs::remove(gone);
  }

  // The endless chime on a device that breaks down half a second into the file: it is silent
  // and idle while the device is away and sounds again once it is back; a device that breaks
  // on every opening is tried again no faster than four times a second.
  void aDeviceBreakingDownMidFile_data() {
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("staysAway");
    QTest::newRow("unplugged, then plugged in again") << "ENODEV" << true;
    QTest::newRow("unplugged and back at once") << "ENODEV" << false;
    QTest::newRow("I/O errors, then away") << "EIO" << true;
    QTest::newRow("I/O errors on every opening") << "EIO" << false;
    QTest::newRow("a bad state, then away") << "EBADFD" << true;
    QTest::newRow("a bad state on every opening") << "EBADFD" << false;
    QTest::newRow("suspended until back") << "ESTRPIPE" << true;
  }
  void aDeviceBreakingDownMidFile() {
    QFETCH(QString, error);
    QFETCH(bool, staysAway);
    const fs::path log = folder_ / "first-samples.log";
    const fs::path gone = folder_ / "gone";
    fs::remove(log);
    fs::remove(gone);
    setenv("PACED_PCM_LOG", log.c_str(), 1);
    usePacedDevice("fail_after 4000 fail_error \"" + error.toStdString() + "\"" +
                   (staysAway ? " gone_file \"" + gone.string() + "\"" : ""));
    const Held before = testing_support::HeldNow();
    {
      services::PlayerSlot slot(output_, testing_support::SystemFiles());
      const double cpu = testing_support::ProcessCpuSeconds();
      services::PlayMp3(slot, -1, {Fixture("long_12s_8k_mono.mp3")});  // 4000 frames: 0.5 s
      std::this_thread::sleep_for(1500ms);
      const double used = testing_support::ProcessCpuSeconds() - cpu;
      QVERIFY2(used < 0.4, qPrintable(QString("%1 s of processor time in 1.5 s").arg(used)));
      QVERIFY(slot.holdsPlayer());
      const auto times = ReadTimes(log);
      if (staysAway) {
        QCOMPARE(times.size(), std::size_t{1});  // nothing is heard while the device is away
        QVERIFY(fs::exists(gone));
        fs::remove(gone);  // back: the sound comes again without a new call
        QVERIFY(WaitFor(3s, [&] { return ReadTimes(log).size() >= 2; }));
      } else {
        QVERIFY2(times.size() >= 2 && times.size() <= 7, qPrintable(QString::number(times.size())));
      }
      const auto took = TimedStop(slot);
      QVERIFY2(took < 200ms, qPrintable(QString::number(took.count())));
    }
    const Held after = testing_support::HeldOnceSettled(before);
    QCOMPARE(after.threads, before.threads);
    QCOMPARE(after.descriptors, before.descriptors);
    unsetenv("PACED_PCM_LOG");
  }

  void pacedDeviceEndsAPassWhenItsLastSampleIsHeard() {
    const fs::path log = folder_ / "first-samples.log";
    fs::remove(log);
    setenv("PACED_PCM_LOG", log.c_str(), 1);
    useConfiguration("pcm_type.paced { lib \"" AUTOSHUTDOWN_PACED_PCM
                     "\" }\n"
                     "pcm.!default { type paced }\n");
    services::PlayerSlot slot(output_, testing_support::SystemFiles());
    const double cpu = testing_support::ProcessCpuSeconds();
    services::PlayMp3(slot, 2, {Fixture("mpeg25_l3_8k_mono.mp3")});  // 1.15 s a pass
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (ReadTimes(log).size() < 2 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
    }
    // Waiting for room and for the last samples to be heard sleeps rather than spins.
    const double used = testing_support::ProcessCpuSeconds() - cpu;
    QVERIFY2(used < 0.4, qPrintable(QString("%1 s of processor time").arg(used)));
    const auto times = ReadTimes(log);
    QCOMPARE(times.size(), std::size_t{2});
    const double gap = static_cast<double>(times[1] - times[0]) / 1e9;
    QVERIFY2(gap > 1.05 && gap < 1.6, qPrintable(QString::number(gap)));
    services::StopPlayback(slot);
    unsetenv("PACED_PCM_LOG");
  }

  void stopInTheMiddleOfALongFileReturnsAtOnce() {
    useConfiguration("pcm_type.paced { lib \"" AUTOSHUTDOWN_PACED_PCM
                     "\" }\n"
                     "pcm.!default { type paced }\n");
    services::PlayerSlot slot(output_, testing_support::SystemFiles());
    services::PlayMp3(slot, 1, {Fixture("long_12s_8k_mono.mp3")});
    std::this_thread::sleep_for(500ms);
    const auto start = std::chrono::steady_clock::now();
    services::StopPlayback(slot);
    const auto took = std::chrono::steady_clock::now() - start;
    QVERIFY2(took < 100ms,
             qPrintable(QString::number(std::chrono::duration<double, std::milli>(took).count())));
  }
};

QTEST_APPLESS_MAIN(AlsaOutputTest)
#include "alsa_output_test.moc"
