// The entry libFuzzer calls with each input, and hints for it: the decoder library is not
// instrumented, so libFuzzer cannot see which frames it found. A counter for each kind of frame
// header (version ID, layer, free format or not) that the input has two of in a row, the next
// where the first ends, keeps inputs with new kinds of streams in the corpus.
#include <array>

#include "services/mp3_stream_fuzz.h"

namespace {

// Counters libFuzzer reads as coverage besides the edges of the instrumented code.
__attribute__((section("__libfuzzer_extra_counters"))) std::uint8_t kinds[32];

void CountKinds(fuzzing::Bytes input) {
  for (std::size_t at = 0; at + 4 <= input.size(); ++at) {
    std::array<std::uint8_t, 4> bytes{input[at], input[at + 1], input[at + 2], input[at + 3]};
    const unsigned versionBits = (bytes[1] >> 3) & 3;
    // The reserved version ID read as MPEG-2.5, as the decoder does.
    if (versionBits == 1) bytes[1] &= 0xE7;
    const auto header = fuzzing::ReadHeader(bytes, 0);
    if (!header) continue;
    const std::size_t next = at + static_cast<std::size_t>(header->length);
    if (!header->freeFormat &&
        (next + 2 > input.size() || input[next] != input[at] || input[next + 1] != input[at + 1])) {
      continue;
    }
    const unsigned kind =
        versionBits * 8 + static_cast<unsigned>(header->layer) * 2 + (header->freeFormat ? 1 : 0);
    if (kinds[kind] < 255) ++kinds[kind];
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzing::Bytes input(data, size);
  CountKinds(input);
  fuzzing::PlayThrough(input);
  return 0;
}
