// MPEG audio frame headers read on their own, apart from the decoder, and the check the fuzzer
// makes of what the decoder let through: sound only ever comes from a stream of three or more
// Layer II or III frames that follow each other byte for byte, in that stream's format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/audio_output.h"

namespace fuzzing {

using Bytes = std::span<const std::uint8_t>;

enum class Version { Mpeg1, Mpeg2, Mpeg25 };

struct FrameHeader {
  Version version = Version::Mpeg1;
  int layer = 0;            // 1, 2 or 3
  int rate = 0;             // Hz
  int channels = 0;         // 1 or 2
  bool freeFormat = false;  // bitrate index 0: the length shows only where the next frame is
  int length = 0;           // in bytes, header included; 0 in free format
  int padding = 0;          // bytes of padding in the length (Layer II and III: 0 or 1)
  int samplesPerFrame = 0;  // per channel
};

// The header at the offset: 11 sync bits, a version and a layer that are not reserved, a bitrate
// index that is not 15 and a rate index that is not 3.
std::optional<FrameHeader> ReadHeader(Bytes bytes, std::size_t at);

// One piece of sound as handed on, interleaved.
struct Emitted {
  platform::AudioFormat format;
  std::size_t samples = 0;
};

// What is wrong with the sound emitted for the input; empty when a Layer II or III stream in the
// input can give it: the first piece in the format of a run of three such frames, every piece at
// that rate, in whole sample frames (whole MPEG frames where no encoder tag may trim them), and no
// more MPEG frames of sound than the input has frame headers of that stream.
std::string CheckEmitted(Bytes input, const std::vector<Emitted>& emitted);

}  // namespace fuzzing
