// The fuzzer's own reading of frame headers, and its check of emitted sound: it must hold for
// real streams and fail for every kind of sound that no Layer II or III stream could give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/mpeg_frames.h"

using fuzzing::CheckEmitted;
using fuzzing::Emitted;
using fuzzing::ReadHeader;
using fuzzing::Version;
using Input = std::vector<std::uint8_t>;

namespace {

// MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, stereo: 417 bytes (418 padded), 1152 samples.
constexpr std::uint32_t kLayer3 = 0xFFFB9000;
// MPEG-1 Layer I, 64 kbit/s, 48 kHz, mono: 64 bytes, 384 samples.
constexpr std::uint32_t kLayer1 = 0xFFFF24C0;
// MPEG-2.5 Layer III, 16 kbit/s, 8 kHz, mono: 144 bytes, 576 samples.
constexpr std::uint32_t kMpeg25 = 0xFFE328C0;
// kLayer3 in free format: the frame length is where the next header is.
constexpr std::uint32_t kFreeFormat = 0xFFFB0000;
// kLayer3 with the reserved version bits.
constexpr std::uint32_t kReservedVersion = 0xFFEB9000;
// kLayer3 at 48 kHz: 384 bytes.
constexpr std::uint32_t kLayer3At48k = 0xFFFB9400;
// kLayer3 in mono.
constexpr std::uint32_t kLayer3Mono = 0xFFFB90C0;

// A frame: the header, then zeros up to its length.
Input Frame(std::uint32_t header, std::size_t length) {
  // Zeros can never form the sync bits ReadHeader looks for, so the only headers in a built input
  // are the ones placed on purpose.
  Input frame(length, 0);
  // Most significant byte first: i = 0 takes bits 31 to 24, the order in which ReadHeader
  // assembles its word.
  for (int i = 0; i < 4; ++i)
    frame[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(header >> (24 - 8 * i));
  return frame;
}

Input Join(std::initializer_list<Input> parts) {
  Input all;
  for (const Input& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A times of 0 or less gives an empty input.
Input Repeat(const Input& part, int times) {
  Input all;
  for (int i = 0; i < times; ++i)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// 417 bytes is the unpadded length kLayer3 gives, so copies placed back to back form a run of
// exactly adjacent frames.
const Input kStereo = Frame(kLayer3, 417);
const Input kThreeStereo = Repeat(kStereo, 3);
// Interleaved samples in one stereo MPEG frame: 1152 per channel times 2 channels is 2304.
constexpr std::size_t kStereoFrame = 2 * 1152;

}  // namespace

TEST(MpegFrames, ReadsHeaders) {
  struct Case {
    const char* name;
    std::uint32_t header;
    Version version;
    int layer, rate, channels, length, samples;
  };
  // Frame(header, 4) is only the header, because ReadHeader computes the length from bitrate and
  // rate, not from the bytes present: kLayer3 gives 1152 / 8 * 128000 / 44100 = 417 by integer
  // division, plus 1 with the padding bit.
  const Case cases[] = {
      {"MPEG-1 Layer III", kLayer3, Version::Mpeg1, 3, 44100, 2, 417, 1152},
      {"padded", kLayer3 | 0x200, Version::Mpeg1, 3, 44100, 2, 418, 1152},
      {"MPEG-1 Layer II", 0xFFFD8400, Version::Mpeg1, 2, 48000, 2, 384, 1152},
      {"MPEG-1 Layer I", kLayer1, Version::Mpeg1, 1, 48000, 1, 64, 384},
      {"MPEG-2 Layer III", 0xFFF340C0, Version::Mpeg2, 3, 22050, 1, 104, 576},
      {"MPEG-2 Layer II", 0xFFF540C0, Version::Mpeg2, 2, 22050, 1, 208, 1152},
      {"MPEG-2.5 Layer III", kMpeg25, Version::Mpeg25, 3, 8000, 1, 144, 576},
      {"free format", kFreeFormat, Version::Mpeg1, 3, 44100, 2, 0, 1152},
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE adds the case name to every failure below, so a wrong field shows which header
    // it came from.
    SCOPED_TRACE(c.name);
    const auto header = ReadHeader(Frame(c.header, 4), 0);
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->version == c.version);
    EXPECT_EQ(header->layer, c.layer);
    EXPECT_EQ(header->rate, c.rate);
    EXPECT_EQ(header->channels, c.channels);
    EXPECT_EQ(header->length, c.length);
    EXPECT_EQ(header->samplesPerFrame, c.samples);
  }
  // Words ReadHeader must refuse; it returns nothing only for missing sync bits, a reserved
  // version or layer, bitrate index 15 or rate index 3.
  for (std::uint32_t invalid :
       {0xFFDB9000u, kReservedVersion, 0xFFF99000u, 0xFFFBF000u, 0xFFFB9C00u}) {
    EXPECT_FALSE(ReadHeader(Frame(invalid, 4), 0));
  }
  EXPECT_FALSE(ReadHeader(Input{0xFF, 0xFB, 0x90}, 0));  // cut short
}

TEST(MpegFrames, AcceptsOnlySoundAStreamCanGive) {
  struct Case {
    const char* name;
    Input input;
    std::vector<Emitted> emitted;
    bool fine;
  };
  // Free-format frames with many headers of the stream inside, as in noise, that lead nowhere.
  Input busy = Frame(kFreeFormat, 2000);
  // Copies of kStereo's header every 40 bytes each claim 417 bytes, and 40 + 417 = 457 is no
  // multiple of 40, so none leads to another header. The free-format search from byte 0 must still
  // step past all of them to reach the next busy frame at 2000.
  for (std::size_t at = 40; at + 4 <= busy.size(); at += 40)
    std::copy_n(kStereo.begin(), 4, busy.begin() + static_cast<std::ptrdiff_t>(at));
  const Input info = Join({Frame(kLayer3, 417), Repeat(kStereo, 2)});
  Input tagged = info;
  // "Info" anywhere in the input allows trimmed pieces, so 3 * 2304 - 1000 = 5912 samples passes
  // here although it is not whole frames; 3 * 2304 - 1 still fails, being odd for two channels.
  std::copy_n("Info", 4, tagged.begin() + 36);
  // fine tells whether CheckEmitted must return an empty problem. In "the last frame cut short"
  // the input is 417 + 417 + 416 = 1250 bytes and the third frame would end at 1251, so no run of
  // three is whole.
  const Case cases[] = {
      {"nothing from anything", {1, 2, 3}, {}, true},
      {"three frames", kThreeStereo, {{{44100, 2}, 3 * kStereoFrame}}, true},
      {"one frame at a time after the three",
       Repeat(kStereo, 5),
       {{{44100, 2}, 3 * kStereoFrame}, {{44100, 2}, kStereoFrame}, {{44100, 2}, kStereoFrame}},
       true},
      {"behind other bytes",
       Join({Input(100, 0x55), kThreeStereo}),
       {{{44100, 2}, 3 * kStereoFrame}},
       true},
      {"MPEG-2.5", Repeat(Frame(kMpeg25, 144), 3), {{{8000, 1}, 3 * 576}}, true},
      {"free format", Repeat(Frame(kFreeFormat, 300), 4), {{{44100, 2}, 3 * kStereoFrame}}, true},
      {"free format among false headers", Repeat(busy, 3), {{{44100, 2}, 3 * kStereoFrame}}, true},
      {"free format, then a bitrate",
       Join({Repeat(Frame(kFreeFormat, 417), 3), Repeat(kStereo, 3)}),
       {{{44100, 2}, 6 * kStereoFrame}},
       true},
      {"the channel count changes",
       Join({kThreeStereo, Repeat(Frame(kLayer3Mono, 417), 3)}),
       {{{44100, 2}, 3 * kStereoFrame}, {{44100, 1}, 3 * 1152}},
       true},
      {"trimmed where an encoder tag may be",
       tagged,
       {{{44100, 2}, 3 * kStereoFrame - 1000}},
       true},
      {"two frames", Repeat(kStereo, 2), {{{44100, 2}, kStereoFrame}}, false},
      {"a gap between frames",
       Join({Repeat(kStereo, 2), Input{0}, kStereo}),
       {{{44100, 2}, kStereoFrame}},
       false},
      {"Layer I", Repeat(Frame(kLayer1, 64), 10), {{{48000, 1}, 3 * 384}}, false},
      {"reserved version", Repeat(Frame(kReservedVersion, 522), 3), {{{11025, 2}, 3 * 576}}, false},
      {"rates that differ",
       Join({Repeat(kStereo, 2), Frame(kLayer3At48k, 384)}),
       {{{44100, 2}, kStereoFrame}},
       false},
      {"another rate", kThreeStereo, {{{48000, 2}, 3 * kStereoFrame}}, false},
      {"another channel count", kThreeStereo, {{{44100, 1}, 3 * 1152}}, false},
      {"a later piece at another rate",
       Repeat(kStereo, 4),
       {{{44100, 2}, 3 * kStereoFrame}, {{22050, 2}, kStereoFrame}},
       false},
      {"a later piece from a frame of another channel count on its own",
       Join({kThreeStereo, Input{0}, Frame(kLayer3Mono, 417), Input{0}, kThreeStereo}),
       {{{44100, 2}, 3 * kStereoFrame}, {{44100, 1}, 1152}, {{44100, 2}, 3 * kStereoFrame}},
       false},
      {"not whole frames", kThreeStereo, {{{44100, 2}, 3 * kStereoFrame - 2}}, false},
      {"not whole sample frames", tagged, {{{44100, 2}, 3 * kStereoFrame - 1}}, false},
      {"more frames than headers",
       kThreeStereo,
       {{{44100, 2}, 3 * kStereoFrame}, {{44100, 2}, kStereoFrame}},
       false},
      {"the last frame cut short",
       Join({Repeat(kStereo, 2), Input(kStereo.begin(), kStereo.end() - 1)}),
       {{{44100, 2}, kStereoFrame}},
       false},
  };
  // The case name and the problem text go with a failure, so a wrong refusal shows its reason.
  for (const Case& c : cases) {
    const std::string problem = CheckEmitted(c.input, c.emitted);
    EXPECT_EQ(problem.empty(), c.fine) << c.name << ": " << problem;
  }
}
