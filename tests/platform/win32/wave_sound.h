// What the tests' paced ALSA device recorded, read from a Windows program under Wine: the device
// appends what it takes to PACED_PCM_CAPTURE/out_RATE_CHANNELS_16.raw, notes when it starts and
// stops in PACED_PCM_LOG and PACED_PCM_STOPS, and Wine's drive Z: is the root of this machine's
// file system.
#pragma once

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio_output.h"

namespace wave_sound {

inline std::filesystem::path CaptureFolder() {
  const char* folder = std::getenv("PACED_PCM_CAPTURE");
  return std::filesystem::path(std::string("Z:") + (folder ? folder : "/nonexistent"));
}

inline std::filesystem::path CaptureFile(platform::AudioFormat format) {
  return CaptureFolder() /
         ("out_" + std::to_string(format.rate) + "_" + std::to_string(format.channels) + "_16.raw");
}

// Every recording so far is forgotten.
inline void ForgetCaptures() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(CaptureFolder(), error)) {
    std::filesystem::remove(entry.path(), error);
  }
}

// The names of the recordings, one per format the device was opened in.
inline std::vector<std::string> Captures() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(CaptureFolder(), error)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

inline std::size_t CapturedSamples(platform::AudioFormat format) {
  std::error_code error;
  const auto bytes = std::filesystem::file_size(CaptureFile(format), error);
  return error ? 0 : static_cast<std::size_t>(bytes / 2);
}

inline std::vector<std::int16_t> Captured(platform::AudioFormat format) {
  std::ifstream file(CaptureFile(format), std::ios::binary);
  std::vector<std::int16_t> samples(CapturedSamples(format));
  file.read(reinterpret_cast<char*>(samples.data()),
            static_cast<std::streamsize>(samples.size() * 2));
  samples.resize(static_cast<std::size_t>(file.gcount() / 2));
  return samples;
}

// A tone per channel (440 Hz left, 660 Hz right), interleaved, never 0: silence cannot pass for it.
inline std::vector<std::int16_t> Tone(platform::AudioFormat format,
                                      std::chrono::milliseconds length) {
  const auto frames =
      static_cast<std::size_t>(format.rate) * static_cast<std::size_t>(length.count()) / 1000;
  std::vector<std::int16_t> samples;
  samples.reserve(frames * static_cast<std::size_t>(format.channels));
  for (std::size_t frame = 0; frame < frames; ++frame) {
    for (int channel = 0; channel < format.channels; ++channel) {
      const double pitch = 440.0 * (2 + channel) / 2;
      const double phase = 2 * 3.141592653589793 * pitch * static_cast<double>(frame) / format.rate;
      samples.push_back(static_cast<std::int16_t>(std::lround(8000 + 6000 * std::sin(phase))));
    }
  }
  return samples;
}

// The paced device notes in PACED_PCM_LOG the time (CLOCK_MONOTONIC, ns) of the first samples it
// takes after each start: one line per device opened, and one more whenever it ran dry. Under
// Wine, QueryPerformanceCounter counts CLOCK_MONOTONIC_RAW, which drifts apart from it: these
// times compare with each other only.
inline std::filesystem::path StartsFile() {
  const char* file = std::getenv("PACED_PCM_LOG");
  return std::filesystem::path(std::string("Z:") + (file ? file : "/nonexistent"));
}

inline void ForgetStarts() {
  std::error_code error;
  std::filesystem::remove(StartsFile(), error);
}

// In seconds.
inline std::vector<double> Starts() {
  std::ifstream in(StartsFile());
  std::vector<double> starts;
  for (unsigned long long ns; in >> ns;)
    starts.push_back(static_cast<double>(ns) / 1e9);
  return starts;
}

// The end of each run of the paced device that took samples (its stream stopped, or prepared
// anew), from PACED_PCM_STOPS: when, in which format, and how many frames it took and heard in
// that run; what it took beyond those was never heard.
struct Stop {
  double time = 0;  // seconds of CLOCK_MONOTONIC, the clock of Starts() (not of this process)
  platform::AudioFormat format;
  long long heard = 0;
  long long taken = 0;
};

inline std::filesystem::path StopsFile() {
  const char* file = std::getenv("PACED_PCM_STOPS");
  return std::filesystem::path(std::string("Z:") + (file ? file : "/nonexistent"));
}

inline void ForgetStops() {
  std::error_code error;
  std::filesystem::remove(StopsFile(), error);
}

inline std::vector<Stop> Stops() {
  std::ifstream in(StopsFile());
  std::vector<Stop> stops;
  unsigned long long ns = 0;
  Stop stop;
  while (in >> ns >> stop.format.rate >> stop.format.channels >> stop.heard >> stop.taken) {
    stop.time = static_cast<double>(ns) / 1e9;
    stops.push_back(stop);
  }
  return stops;
}

// The runs' ends, one per line, for a failure's message.
inline std::string StopsText() {
  std::string text;
  for (const Stop& stop : Stops()) {
    text += std::to_string(stop.format.rate) + " Hz " + std::to_string(stop.format.channels) +
            " ch: heard " + std::to_string(stop.heard) + " of " + std::to_string(stop.taken) +
            " frames\n";
  }
  return text;
}

// Every run of the device in the format has ended (each sample recorded belongs to a run whose end
// is noted).
inline bool RunsEnded(platform::AudioFormat format) {
  long long taken = 0;
  for (const Stop& stop : Stops()) {
    if (stop.format == format) taken += stop.taken;
  }
  return static_cast<std::size_t>(taken * format.channels) == CapturedSamples(format);
}

// The samples other than silence among those the device took in the format and never played
// (the end of a run drops what the device holds): sound cut off. The recording is the runs one
// after the other; a run that ended because the device ran dry on a busy machine had played all.
inline std::size_t UnheardSound(platform::AudioFormat format) {
  const std::vector<std::int16_t> samples = Captured(format);
  const auto channels = static_cast<std::size_t>(format.channels);
  std::size_t at = 0;
  std::size_t unheard = 0;
  for (const Stop& stop : Stops()) {
    if (stop.format != format) continue;
    const std::size_t from =
        std::min(samples.size(), at + static_cast<std::size_t>(stop.heard) * channels);
    at += static_cast<std::size_t>(stop.taken) * channels;
    const std::size_t to = std::min(samples.size(), at);
    unheard += static_cast<std::size_t>(
        std::count_if(samples.begin() + static_cast<std::ptrdiff_t>(from),
                      samples.begin() + static_cast<std::ptrdiff_t>(std::max(from, to)),
                      [](std::int16_t sample) { return sample != 0; }));
  }
  return unheard;
}

// Waits until the condition holds, looking every few milliseconds; false only when it still
// does not after a time far beyond any machine's pace.
template <typename Condition>
bool Await(Condition condition) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace wave_sound
