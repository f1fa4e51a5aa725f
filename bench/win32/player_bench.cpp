// What the player costs on Windows (run under Wine by bench/win32/player_bench.sh, which plays
// into the tests' paced device): the gaps between passes, how long PlayMp3 and StopPlayback
// hold the caller with the driver answering and with it hanging in waveOutReset, and the CPU
// while playing. Prints one line per figure.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/player_sound.h"
#include "platform/win32/process_probe.h"
#include "platform/win32/wave_output.h"
#include "platform/win32/wave_sound.h"
#include "platform/win32/win32_files.h"
#include "services/player.h"

namespace {

using platform::win32::WaveOutApi;
using platform::win32::WaveOutput;
using services::PlayerSlot;

// Seconds from the performance counter; the frequency is read once into a static.
double Now() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / frequency;
}

// Polls every 2 ms and gives false only when the limit passes with the condition still false.
template <typename Condition>
bool Await(Condition condition, double seconds) {
  const double limit = Now() + seconds;
  while (!condition()) {
    if (Now() > limit) return false;
    Sleep(2);
  }
  return true;
}

// The value at the fraction of the sorted times (0.5: median), in milliseconds.
double At(std::vector<double> times, double fraction) {
  if (times.empty()) return 0;
  std::sort(times.begin(), times.end());
  // The index is fraction times (n - 1), truncated: for 100 times, 0.5 gives 49, 0.99 gives 98 and
  // 1.0 the maximum at 99. Times are kept in seconds, so the result is scaled to ms.
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(times.size() - 1));
  return times[index] * 1000;
}

void Print(const char* what, const std::vector<double>& times) {
  std::printf("%-44s median %7.3f ms  p99 %7.3f ms  max %7.3f ms  (%zu)\n", what, At(times, 0.5),
              At(times, 0.99), At(times, 1.0), times.size());
}

// Atomic because the wave output calls reset from its own threads while main flips the flag.
std::atomic<bool> hangInReset = false;
HANDLE resetGate = nullptr;

// Stands in for waveOutReset in the API table; with hangInReset set it blocks until main signals
// resetGate, then calls the system reset.
MMRESULT WINAPI MaybeHangingReset(HWAVEOUT device) {
  if (hangInReset) WaitForSingleObject(resetGate, INFINITE);
  return ::waveOutReset(device);
}

void Gaps(WaveOutput& output, const platform::Files& files, const std::string& path) {
  constexpr int kPasses = 20;
  const player_sound::Sound sound = player_sound::Decoded(path);
  // Clears the device starts recorded earlier, so Starts holds only this slot's passes.
  wave_sound::ForgetStarts();
  PlayerSlot slot(output, files);
  services::PlayMp3(slot, kPasses, {path});
  // The limit allows each pass its length plus two seconds.
  if (!Await([&] { return slot.playerFinished(); }, kPasses * (sound.seconds() + 2))) {
    std::printf("gaps: the passes did not finish\n");
    return;
  }
  const std::vector<double> starts = wave_sound::Starts();
  // Gaps are still computed from whatever starts were recorded.
  if (starts.size() != kPasses) {
    std::printf("gaps: %zu device starts for %d passes (the device ran dry)\n", starts.size(),
                kPasses);
  }
  std::vector<double> gaps;
  for (std::size_t i = 1; i < starts.size(); ++i)
    gaps.push_back(starts[i] - starts[i - 1] - sound.seconds());
  Print("gap between passes (0.3 s file)", gaps);
}

void Holding(WaveOutput& output, const platform::Files& files, const std::string& path,
             const char* how) {
  constexpr int kCalls = 1000;
  PlayerSlot slot(output, files);
  std::vector<double> plays;
  std::vector<double> stops;
  services::PlayMp3(slot, 100, {path});
  // Gives the first player time to be playing, so the first timed call really replaces one.
  Sleep(200);  // playing
  for (int call = 0; call < kCalls; ++call) {
    double start = Now();
    services::PlayMp3(slot, 100, {path});
    plays.push_back(Now() - start);
    // Every tenth call also times a StopPlayback, so 1000 replacements yield 100 stops; playback
    // is restarted at once so the next replacement again removes a playing player.
    if (call % 10 == 9) {
      start = Now();
      services::StopPlayback(slot);
      stops.push_back(Now() - start);
      services::PlayMp3(slot, 100, {path});
      Sleep(20);  // the sound under way again
    }
  }
  Print((std::string("PlayMp3 replacing a player, ") + how).c_str(), plays);
  Print((std::string("StopPlayback, ") + how).c_str(), stops);
}

// The floor under PlayMp3 here: it starts four threads (the removed player's reaper, the new
// player's control thread, its decoder and its writer).
void ThreadFloor() {
  std::vector<double> starts;
  for (int round = 0; round < 300; ++round) {
    std::vector<std::thread> threads;
    // Only the thread starts are timed; the joins fall outside.
    const double start = Now();
    for (int thread = 0; thread < 4; ++thread)
      threads.emplace_back([] {});
    starts.push_back(Now() - start);
    for (std::thread& thread : threads)
      thread.join();
  }
  Print("starting four bare threads (the floor)", starts);
}

void Cpu(WaveOutput& output, const platform::Files& files, const std::string& path) {
  PlayerSlot slot(output, files);
  // -1 passes is the endless case the figure is printed for; the half second lets start-up work
  // pass before the count begins.
  services::PlayMp3(slot, -1, {path});
  Sleep(500);
  const double cpu = process_probe::CpuSeconds();
  const double start = Now();
  Sleep(10'000);
  // Process processor seconds over ten wall seconds, as the share of one core.
  const double share = (process_probe::CpuSeconds() - cpu) / (Now() - start);
  std::printf("CPU while playing 44.1 kHz stereo endlessly   %.2f %% of a core\n", share * 100);
}

}  // namespace

int main() {
  const platform::win32::Win32Files files;
  const auto folder = std::filesystem::temp_directory_path() /
                      ("player-bench-" + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(folder);
  const auto shortFile = folder / "short.mp3";
  player_sound::WriteStart("mpeg1_l3_44k_stereo.mp3", 5500, shortFile);
  const std::string shortPath = player_sound::Utf8(shortFile);
  const std::string longPath = player_sound::Fixture("long_12s_8k_mono.mp3");
  const std::string stereoPath = player_sound::Fixture("mpeg1_l3_44k_stereo.mp3");

  // Manual reset and unsignalled: every wait in MaybeHangingReset blocks until SetEvent, and
  // passes from then on.
  resetGate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  WaveOutApi api = platform::win32::SystemWaveOutApi();
  // Only reset is swapped; every other wave call goes to the system.
  api.waveOutReset = MaybeHangingReset;
  WaveOutput output(api);

  Gaps(output, files, shortPath);
  ThreadFloor();
  Holding(output, files, longPath, "driver answering");
  hangInReset = true;
  Holding(output, files, longPath, "driver hung in reset");
  // The gate is opened before the flag is cleared, releasing any reset still waiting from the hung
  // run.
  SetEvent(resetGate);
  hangInReset = false;
  Cpu(output, files, stereoPath);
  std::filesystem::remove_all(folder);
  return 0;
}
