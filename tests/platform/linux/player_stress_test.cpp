// Thousands of PlayMp3 and StopPlayback calls in a random order, through the real player slot
// and the real ALSA output on a device of the test's own that is paced like real playback. The
// calls mix good, broken, missing and unreadable files with every count the program uses, and
// come in bursts: a caller's second of timer ticks (20 calls 50 ms apart, as the alarm and the
// chimes make them on the program's tick grid), or the same squeezed back to back, with short
// pauses between the bursts. Afterwards the process holds exactly the threads and descriptors it
// held before, and sound still plays. How long each call blocked its caller is printed.
//   player_stress_test [--calls N] [--seed S] [QtTest options]
#include <QTest>

#include <alsa/asoundlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/alsa_output.h"
#include "services/player.h"
#include "support/process_resources.h"
#include "support/system.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Milliseconds = std::chrono::duration<double, std::milli>;

namespace {

int gCalls = 10000;
std::uint32_t gSeed = 20240611;

std::string Fixture(const char* name) {
  return std::string(AUTOSHUTDOWN_FIXTURES "/") + name;
}

std::size_t Lines(const fs::path& file) {
  std::ifstream in(file);
  std::size_t count = 0;
  for (std::string line; std::getline(in, line);)
    ++count;
  return count;
}

double Percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
  return values[index];
}

void Report(const char* what, const std::vector<double>& ms) {
  if (ms.empty()) return;
  std::printf("%-12s %6zu calls: median %.3f ms, p99 %.3f ms, max %.3f ms\n", what, ms.size(),
              Percentile(ms, 0.5), Percentile(ms, 0.99), *std::max_element(ms.begin(), ms.end()));
}

}  // namespace

class PlayerStressTest : public QObject {
  Q_OBJECT
  fs::path folder_;
  std::vector<std::string> paths_;  // every kind of ringtone the calls pick from

 private slots:
  void initTestCase() {
    folder_ = fs::temp_directory_path() / ("autoshutdown-stress-" + std::to_string(getpid()));
    fs::create_directories(folder_);
    const fs::path config = folder_ / "asound.conf";
    std::ofstream(config) << "pcm_type.paced { lib \"" AUTOSHUTDOWN_PACED_PCM "\" }\n"
                          << "pcm.!default { type paced }\n";
    setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + config.string()).c_str(), 1);
    setenv("PACED_PCM_LOG", (folder_ / "first-samples.log").c_str(), 1);
    snd_config_update_free_global();

    // Good files, and files that are broken in every way the decoder knows.
    for (const char* name :
         {"mpeg25_l3_8k_mono.mp3", "mpeg1_l3_44k_stereo.mp3", "mpeg1_l2_48k_stereo.mp3",
          "channels_change.mp3", "id3v2_small.mp3", "damaged_middle.mp3", "truncated.mp3",
          "random.mp3", "layer1.mp3", "text.mp3", "empty.mp3"}) {
      paths_.push_back(Fixture(name));
    }
    // Missing, and unreadable in ways that hold for root too: a folder, a path through a file,
    // a FIFO without a writer. A file without permissions is unreadable only to others than root.
    paths_.push_back((folder_ / "no such file.mp3").string());
    fs::create_directory(folder_ / "folder.mp3");
    paths_.push_back((folder_ / "folder.mp3").string());
    fs::copy_file(Fixture("mpeg25_l3_8k_mono.mp3"), folder_ / "file.mp3");
    paths_.push_back((folder_ / "file.mp3" / "inside.mp3").string());
    QCOMPARE(mkfifo((folder_ / "fifo.mp3").c_str(), 0644), 0);
    paths_.push_back((folder_ / "fifo.mp3").string());
    fs::copy_file(Fixture("mpeg25_l3_8k_mono.mp3"), folder_ / "no permissions.mp3");
    fs::permissions(folder_ / "no permissions.mp3", fs::perms::none);
    paths_.push_back((folder_ / "no permissions.mp3").string());
  }

  void cleanupTestCase() {
    unsetenv("PACED_PCM_LOG");
    fs::remove_all(folder_);
  }

  void randomCallsLeaveNothingBehind() {
    std::printf("seed %u, %d calls\n", gSeed, gCalls);
    std::mt19937 random(gSeed);
    const auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
    const auto pick = [&](auto& list) {
      return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random)];
    };
    const std::vector<int> counts = {0, 1, 100, -1};
    const auto randomCall = [&]() -> std::pair<int, std::vector<std::string>> {
      if (chance(0.1)) return {-2, {}};  // StopPlayback
      std::vector<std::string> paths = {pick(paths_)};
      if (chance(0.05)) paths.push_back(pick(paths_));  // a list
      if (chance(0.03)) paths = {""};                   // no ringtone loaded
      return {pick(counts), paths};
    };

    const testing_support::Held before = testing_support::HeldNow();
    const std::size_t soundsBefore = Lines(folder_ / "first-samples.log");
    const double cpuBefore = testing_support::ProcessCpuSeconds();
    std::vector<double> playBlocked;
    std::vector<double> stopBlocked;
    int mostThreads = before.threads;
    const auto start = std::chrono::steady_clock::now();
    {
      platform::os::AlsaOutput output;
      services::PlayerSlot slot(output, testing_support::SystemFiles());
      int made = 0;
      while (made < gCalls) {
        // A burst: a second of ticks. One caller repeats its call on each tick (the alarm,
        // the chimes), or the calls are a random mix; one burst in 25 comes at the real pace.
        const bool oneCaller = chance(0.5);
        const bool realPace = chance(0.04);
        auto call = randomCall();
        for (int tick = 0; tick < 20 && made < gCalls; ++tick, ++made) {
          if (!oneCaller) call = randomCall();
          const auto callStart = std::chrono::steady_clock::now();
          if (call.first == -2) {
            services::StopPlayback(slot);
          } else {
            services::PlayMp3(slot, call.first, call.second);
          }
          const double blocked = Milliseconds(std::chrono::steady_clock::now() - callStart).count();
          (call.first == -2 ? stopBlocked : playBlocked).push_back(blocked);
          QVERIFY2(blocked < 1000, qPrintable(QString("a call blocked %1 ms").arg(blocked)));
          if (realPace) std::this_thread::sleep_for(50ms);
          if (made % 50 == 0)
            mostThreads = std::max(mostThreads, testing_support::HeldNow().threads);
        }
        // Between bursts the players run on their own for a moment, now and then for longer
        // (passes end, failing files are retried).
        std::this_thread::sleep_for(
            chance(0.02) ? 300ms
                         : std::chrono::milliseconds(std::uniform_int_distribution(0, 20)(random)));
      }
      const auto stopStart = std::chrono::steady_clock::now();
      services::StopPlayback(slot);
      stopBlocked.push_back(Milliseconds(std::chrono::steady_clock::now() - stopStart).count());
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const testing_support::Held after = testing_support::HeldOnceSettled(before);

    std::vector<double> all = playBlocked;
    all.insert(all.end(), stopBlocked.begin(), stopBlocked.end());
    std::printf("%.1f s, %.1f s of processor time; %zu sounds reached the device\n", seconds,
                testing_support::ProcessCpuSeconds() - cpuBefore,
                Lines(folder_ / "first-samples.log") - soundsBefore);
    std::printf("threads %d before, at most %d during, %d after; descriptors %d before, %d after\n",
                before.threads, mostThreads, after.threads, before.descriptors, after.descriptors);
    std::printf("blocked in the call:\n");
    Report("PlayMp3", playBlocked);
    Report("StopPlayback", stopBlocked);
    Report("all", all);
    std::fflush(stdout);
    QCOMPARE(after.threads, before.threads);
    QCOMPARE(after.descriptors, before.descriptors);

    // Sound still plays afterwards.
    const std::size_t sounds = Lines(folder_ / "first-samples.log");
    platform::os::AlsaOutput output;
    services::PlayerSlot slot(output, testing_support::SystemFiles());
    services::PlayMp3(slot, 1, {Fixture("mpeg25_l3_8k_mono.mp3")});
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (Lines(folder_ / "first-samples.log") == sounds &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(10ms);
    QCOMPARE(Lines(folder_ / "first-samples.log"), sounds + 1);
    services::StopPlayback(slot);
  }
};

int main(int argc, char** argv) {
  // Takes out the test's own options; the rest go to QtTest.
  std::vector<char*> rest = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--calls") == 0 && i + 1 < argc) {
      gCalls = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      gSeed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else {
      rest.push_back(argv[i]);
    }
  }
  PlayerStressTest test;
  return QTest::qExec(&test, static_cast<int>(rest.size()), rest.data());
}

#include "player_stress_test.moc"
