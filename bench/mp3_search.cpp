// What searching through damage costs the decoder: a whole file with holes of 1 to 64 KiB in its
// middle against the same file undamaged, the rate of a search through long garbage, and how
// soon a stop ends a search under way.
//   mp3_search FIXTURES_FOLDER [RUNS]
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/posix_files.h"
#include "services/mp3_stream.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using services::Mp3Stream;

namespace {

// One files object serves every open in this program; DecodeAll and the stop runs both hand it to
// Mp3Stream::open.
const platform::os::PosixFiles kFiles;

double Milliseconds(Clock::duration span) {
  return std::chrono::duration<double, std::milli>(span).count();
}

// User plus system time of the whole process so far, in seconds, so that wall time and processor
// time of a search can be compared.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Decodes the whole file; the status it ends with.
Mp3Stream::Status DecodeAll(const std::string& path, std::size_t* samplesOut = nullptr) {
  // An open that fails ends the program with status 2 instead of timing nothing.
  const auto stream = Mp3Stream::open(kFiles, path);
  if (!stream) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    std::exit(2);
  }
  services::PcmFormat format;
  std::vector<std::int16_t> samples;
  std::size_t total = 0;
  Mp3Stream::Status status;
  // Reads until next gives anything but Pcm; that first other status is what the caller checks
  // (End, NoStream or Stopped).
  while ((status = stream->next(format, samples)) == Mp3Stream::Status::Pcm)
    total += samples.size();
  if (samplesOut) *samplesOut = total;
  return status;
}

struct Figures {
  double median = 0;
  double most = 0;
};

// Takes at least one value; every caller has one, since main clamps runs to 1 and the stop runs to
// 10. The median is the upper middle for even counts: four values give index 2.
Figures Summarise(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.back()};
}

// Each run times a whole decode, the open included, on wall time.
Figures TimeDecoding(const std::string& path, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    DecodeAll(path);
    times.push_back(Milliseconds(Clock::now() - start));
  }
  return Summarise(times);
}

void WriteFile(const fs::path& path, std::uintmax_t size, bool random) {
  if (!random) {
    std::ofstream(path, std::ios::binary).close();
    fs::resize_file(path, size);  // sparse zeros
    return;
  }
  // A fixed seed, so every run searches the same garbage; each generator word is cut to its low
  // byte.
  std::mt19937 generator(20250611);
  std::vector<char> bytes(size);
  for (char& byte : bytes)
    byte = static_cast<char>(generator());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FIXTURES_FOLDER [RUNS]\n", argv[0]);
    return 2;
  }
  const fs::path fixtures = argv[1];
  // atoi gives 0 for a word that is not a number, which the clamp turns into one run.
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;

  const Figures plain = TimeDecoding(fixtures / "mpeg1_l3_44k_stereo.mp3", runs);
  std::printf("undamaged file (40 frames): median %.3f ms, max %.3f ms (%d)\n", plain.median,
              plain.most, runs);
  for (const char* hole : {"hole_1k_zeros", "hole_1k_random", "hole_4k_zeros", "hole_4k_random",
                           "hole_64k_zeros", "hole_64k_random", "hole_64k_false_headers"}) {
    const std::string path = (fixtures / (std::string(hole) + ".mp3")).string();
    std::size_t samples = 0;
    // A damaged file only counts if the decoder gets past the hole and reaches End.
    if (DecodeAll(path, &samples) != Mp3Stream::Status::End) {
      std::fprintf(stderr, "%s did not end as a stream\n", hole);
      return 1;
    }
    const Figures damaged = TimeDecoding(path, runs);
    // The extra cost is the difference of the two medians, not a per-run figure.
    std::printf("%s: median %.3f ms, max %.3f ms (%d), +%.3f ms over undamaged, %zu frames\n", hole,
                damaged.median, damaged.most, runs, damaged.median - plain.median, samples / 2304);
  }

  // The process ID in the name keeps two benchmarks running at once out of each other's files.
  const fs::path folder = fs::temp_directory_path() / ("mp3_search." + std::to_string(getpid()));
  fs::create_directories(folder);
  for (const bool random : {false, true}) {
    // 64 << 20 is 67108864 bytes, hence the 64 / seconds rate in MiB/s.
    const std::uintmax_t size = std::uintmax_t{64} << 20;
    const fs::path path = folder / (random ? "random.mp3" : "zeros.mp3");
    WriteFile(path, size, random);
    const double cpu = CpuSeconds();
    const auto start = Clock::now();
    const Mp3Stream::Status status = DecodeAll(path.string());
    const double seconds = Milliseconds(Clock::now() - start) / 1000;
    std::printf("search through 64 MiB of %s: %.2f s, %.0f MiB/s, CPU %.2f s, %s\n",
                random ? "random bytes" : "zeros", seconds, 64 / seconds, CpuSeconds() - cpu,
                status == Mp3Stream::Status::NoStream ? "no stream" : "SOUND");
    fs::remove(path);
  }

  // Stops at random moments of a search that would take hours.
  const fs::path endless = folder / "endless.mp3";
  std::ofstream(endless, std::ios::binary).close();
  // 1 << 40 bytes, so the search can only end through the stop.
  fs::resize_file(endless, std::uintmax_t{1} << 40);
  std::vector<double> stops;
  std::mt19937 generator(7);
  const int stopRuns = std::max(10, runs / 4);
  for (int i = 0; i < stopRuns; ++i) {
    // A new stream each run, so every search starts at the head of the file.
    const auto stream = Mp3Stream::open(kFiles, endless.string());
    std::stop_source stop;
    Clock::time_point stopped;
    std::jthread searcher([&] {
      services::PcmFormat format;
      std::vector<std::int16_t> samples;
      // Stopped is the only acceptable outcome; End, Pcm or NoStream means the stop was never
      // seen.
      if (stream->next(format, samples, stop.get_token()) != Mp3Stream::Status::Stopped) {
        std::fprintf(stderr, "the search ended without being stopped\n");
        std::exit(1);
      }
      stopped = Clock::now();
    });
    // Between 1 and 21 ms (1000 plus 0 to 19999 us), so the stop lands at different points of the
    // search; seed 7 repeats the same delays.
    std::this_thread::sleep_for(std::chrono::microseconds(1000 + generator() % 20000));
    const auto asked = Clock::now();
    stop.request_stop();
    // The join also makes the searcher's write of stopped visible here before it is read.
    searcher.join();
    stops.push_back(Milliseconds(stopped - asked));
  }
  // Removes the endless file with the folder.
  fs::remove_all(folder);
  const Figures stop = Summarise(stops);
  std::printf("stop during a search: median %.3f ms, max %.3f ms (%d)\n", stop.median, stop.most,
              stopRuns);
}
