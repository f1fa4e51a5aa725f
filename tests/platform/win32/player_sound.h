// What the player tests and benchmark on Windows share: the sound files (the Linux tests'
// fixtures, reached through Wine's drive Z:), shortened copies of them, their decoded sound and
// the part of a recording that is not silence.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win32/win32_files.h"
#include "services/mp3_stream.h"

namespace player_sound {

inline std::string Fixture(const char* name) {
  return std::string("Z:") + AUTOSHUTDOWN_FIXTURES + "/" + name;
}

// A path as the file dialog gives it: UTF-8.
inline std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {reinterpret_cast<const char*>(text.data()), text.size()};
}

// The first `bytes` of the fixture in a file of its own: the same stream, shorter (the frame cut
// in the middle is not heard).
inline void WriteStart(const char* fixture, std::size_t bytes, const std::filesystem::path& to) {
  std::ifstream in(std::filesystem::path(Fixture(fixture)), std::ios::binary);
  std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  data.resize(std::min(bytes, data.size()));
  std::ofstream(to, std::ios::binary) << data;
}

struct Sound {
  services::PcmFormat format;
  std::vector<std::int16_t> samples;
  double seconds() const {
    return static_cast<double>(samples.size()) / format.channels / std::max(format.rate, 1);
  }
};

// The file's sound as the player's decoder gives it.
inline Sound Decoded(const std::string& path) {
  Sound sound;
  const platform::win32::Win32Files files;
  const auto stream = services::Mp3Stream::open(files, path);
  std::vector<std::int16_t> samples;
  while (stream && stream->next(sound.format, samples) == services::Mp3Stream::Status::Pcm) {
    sound.samples.insert(sound.samples.end(), samples.begin(), samples.end());
  }
  return sound;
}

// The frames that are not silence. Wine's driver feeds the device silence of its own before a
// sound and whenever it runs dry on a busy machine; what is heard besides it is what counts.
inline std::vector<std::int16_t> Audible(const std::vector<std::int16_t>& samples, int channels) {
  std::vector<std::int16_t> audible;
  const auto width = static_cast<std::size_t>(channels);
  for (std::size_t frame = 0; frame + width <= samples.size(); frame += width) {
    const auto begin = samples.begin() + static_cast<std::ptrdiff_t>(frame);
    const auto end = begin + static_cast<std::ptrdiff_t>(width);
    if (std::any_of(begin, end, [](std::int16_t sample) { return sample != 0; })) {
      audible.insert(audible.end(), begin, end);
    }
  }
  return audible;
}

inline std::vector<std::int16_t> Repeated(const std::vector<std::int16_t>& samples, int times) {
  std::vector<std::int16_t> all;
  for (int time = 0; time < times; ++time)
    all.insert(all.end(), samples.begin(), samples.end());
  return all;
}

inline bool StartsWith(const std::vector<std::int16_t>& whole,
                       const std::vector<std::int16_t>& part) {
  return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

}  // namespace player_sound
