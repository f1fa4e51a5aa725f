#include "services/mpeg_frames.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace fuzzing {
namespace {

// kbit/s by bitrate index: MPEG-1 Layer I, II, III; then MPEG-2 and 2.5 Layer I, and II and III.
constexpr std::array<std::array<int, 15>, 3> kMpeg1Bitrates{{
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
}};
constexpr std::array<std::array<int, 15>, 2> kLowRateBitrates{{
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
}};
constexpr std::array<int, 3> kMpeg1Rates{44100, 48000, 32000};

// The longest free-format frame looked for.
constexpr std::size_t kFreeFormatReach = 4096;

bool SameStream(const FrameHeader& a, const FrameHeader& b) {
  return a.version == b.version && a.layer == b.layer && a.rate == b.rate;
}

// Every frame header in the input, by offset.
class Headers {
 public:
  explicit Headers(Bytes bytes) {
    for (std::size_t at = 0; at + 4 <= bytes.size(); ++at) {
      if (const auto header = ReadHeader(bytes, at)) found_.push_back({at, *header});
    }
    size_ = bytes.size();
  }

  struct Found {
    std::size_t at;
    FrameHeader header;
  };
  const std::vector<Found>& all() const { return found_; }

  // The first header of a run of `count` frames starting at the offset, each starting where the
  // one before ends, all Layer II or III of one version and rate, the last one whole within the
  // input. A free-format stream keeps one length but for the padding: the first free-format
  // frame's is where the next frame starts.
  // The run's frames go to members, if given.
  std::optional<FrameHeader> layerIIOrIIIRun(std::size_t at, int count,
                                             std::vector<FrameHeader>* members = nullptr) const {
    const Found* first = find(at);
    if (!first || first->header.layer == 1 || !runFrom(*first, first->header, count, 0, members)) {
      return std::nullopt;
    }
    return first->header;
  }

 private:
  const Found* find(std::size_t at) const {
    const auto found =
        std::lower_bound(found_.begin(), found_.end(), at,
                         [](const Found& f, std::size_t offset) { return f.at < offset; });
    return found != found_.end() && found->at == at ? &*found : nullptr;
  }

  // freeLength: the length of the stream's free-format frames without padding, 0 if not known.
  bool runFrom(const Found& frame, const FrameHeader& first, int count, std::size_t freeLength,
               std::vector<FrameHeader>* members) const {
    if (!runOn(frame, first, count, freeLength, members)) return false;
    if (members) members->push_back(frame.header);
    return true;
  }

  // Whether the run goes on from the frame: its members after the frame go to members.
  bool runOn(const Found& frame, const FrameHeader& first, int count, std::size_t freeLength,
             std::vector<FrameHeader>* members) const {
    const FrameHeader& header = frame.header;
    if (!SameStream(header, first)) return false;
    const auto padding = static_cast<std::size_t>(header.padding);
    if (header.freeFormat && freeLength == 0) {
      if (count == 1) return true;  // the last frame, of a length not known
      for (const Found* next = &frame + 1;
           next != found_.data() + found_.size() && next->at < frame.at + kFreeFormatReach;
           ++next) {
        if (next->at < frame.at + 4 + padding) continue;
        if (runFrom(*next, first, count - 1, next->at - frame.at - padding, members)) return true;
      }
      return false;
    }
    const std::size_t length =
        header.freeFormat ? freeLength + padding : static_cast<std::size_t>(header.length);
    if (count == 1) return frame.at + length <= size_;
    const Found* next = find(frame.at + length);
    return next && runFrom(*next, first, count - 1, freeLength, members);
  }

  std::vector<Found> found_;
  std::size_t size_ = 0;
};

bool Contains(Bytes bytes, std::string_view text) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()).find(text) !=
         std::string_view::npos;
}

std::string Describe(platform::AudioFormat format) {
  return std::to_string(format.rate) + " Hz, " + std::to_string(format.channels) + " channel(s)";
}

// The problem with the emitted sound as coming from the stream the run begins, if any.
std::string CheckAgainst(const Headers& headers, const FrameHeader& stream, bool encoderTag,
                         const std::vector<Emitted>& emitted) {
  // Sound is only ever heard from runs of three frames of the stream, or from frames that follow
  // such a run: every piece is in the channel count of a frame in one.
  bool channelsInRuns[3] = {false, false, false};
  for (const Headers::Found& found : headers.all()) {
    std::vector<FrameHeader> members;
    if (!SameStream(found.header, stream) || !headers.layerIIOrIIIRun(found.at, 3, &members)) {
      continue;
    }
    for (const FrameHeader& member : members)
      channelsInRuns[member.channels] = true;
  }
  std::size_t frames = 0;
  for (std::size_t i = 0; i < emitted.size(); ++i) {
    const Emitted& piece = emitted[i];
    const auto where = [&] {
      return "piece " + std::to_string(i) + " (" + Describe(piece.format) + ", " +
             std::to_string(piece.samples) + " samples)";
    };
    if (piece.format.rate != stream.rate) {
      return where() + " in a stream at " + std::to_string(stream.rate) + " Hz";
    }
    if (piece.format.channels != 1 && piece.format.channels != 2) return where() + ": channels";
    if (!channelsInRuns[piece.format.channels]) {
      return where() + ": no three frames of the stream in a row have that channel count";
    }
    const auto channels = static_cast<std::size_t>(piece.format.channels);
    if (piece.samples % channels != 0) return where() + ": ends inside a sample frame";
    const std::size_t perFrame = static_cast<std::size_t>(stream.samplesPerFrame) * channels;
    if (!encoderTag && piece.samples % perFrame != 0) {
      return where() + ": not whole frames of " + std::to_string(stream.samplesPerFrame);
    }
    frames += (piece.samples + perFrame - 1) / perFrame;
  }
  const auto count = static_cast<std::size_t>(
      std::count_if(headers.all().begin(), headers.all().end(),
                    [&](const Headers::Found& found) { return SameStream(found.header, stream); }));
  if (frames > count) {
    return std::to_string(frames) + " frames of sound from " + std::to_string(count) +
           " frame headers";
  }
  return {};
}

}  // namespace

std::optional<FrameHeader> ReadHeader(Bytes bytes, std::size_t at) {
  if (at + 4 > bytes.size()) return std::nullopt;
  const std::uint32_t word = std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
                             std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
  if ((word >> 21) != 0x7FF) return std::nullopt;
  const unsigned versionBits = (word >> 19) & 3;
  const unsigned layerBits = (word >> 17) & 3;
  const unsigned bitrateIndex = (word >> 12) & 15;
  const unsigned rateIndex = (word >> 10) & 3;
  if (versionBits == 1 || layerBits == 0 || bitrateIndex == 15 || rateIndex == 3) {
    return std::nullopt;
  }
  FrameHeader header;
  header.version = versionBits == 3   ? Version::Mpeg1
                   : versionBits == 2 ? Version::Mpeg2
                                      : Version::Mpeg25;
  header.layer = 4 - static_cast<int>(layerBits);
  const int divisor = header.version == Version::Mpeg1   ? 1
                      : header.version == Version::Mpeg2 ? 2
                                                         : 4;
  header.rate = kMpeg1Rates[rateIndex] / divisor;
  header.channels = ((word >> 6) & 3) == 3 ? 1 : 2;
  const int padding = static_cast<int>((word >> 9) & 1);
  header.padding = header.layer == 1 ? 4 * padding : padding;
  const bool mpeg1 = header.version == Version::Mpeg1;
  const int kbits = mpeg1 ? kMpeg1Bitrates[header.layer - 1][bitrateIndex]
                          : kLowRateBitrates[header.layer == 1 ? 0 : 1][bitrateIndex];
  header.freeFormat = bitrateIndex == 0;
  header.samplesPerFrame = header.layer == 1 ? 384 : (header.layer == 2 || mpeg1) ? 1152 : 576;
  if (!header.freeFormat) {
    const int bits = kbits * 1000;
    if (header.layer == 1) {
      header.length = (12 * bits / header.rate + padding) * 4;
    } else {
      header.length = header.samplesPerFrame / 8 * bits / header.rate + padding;
    }
  }
  return header;
}

std::string CheckEmitted(Bytes input, const std::vector<Emitted>& emitted) {
  if (emitted.empty()) return {};
  const platform::AudioFormat first = emitted.front().format;
  const Headers headers(input);
  std::vector<FrameHeader> streams;  // one of each version and layer whose run fits the start
  for (const Headers::Found& found : headers.all()) {
    const auto run = headers.layerIIOrIIIRun(found.at, 3);
    if (!run || run->rate != first.rate || run->channels != first.channels) continue;
    const bool known = std::any_of(streams.begin(), streams.end(),
                                   [&](const FrameHeader& s) { return SameStream(s, *run); });
    if (!known) streams.push_back(*run);
  }
  if (streams.empty()) {
    return "sound (" + Describe(first) +
           ") from an input without three contiguous Layer II or III frames in that format";
  }
  // Gapless playback trims the encoder's delay and padding, as given in a LAME tag in the Xing
  // or Info frame: then the first and last frames may come out shorter.
  const bool encoderTag = Contains(input, "Xing") || Contains(input, "Info");
  std::string problem;
  for (const FrameHeader& stream : streams) {
    problem = CheckAgainst(headers, stream, encoderTag, emitted);
    if (problem.empty()) return {};
  }
  return problem;
}

}  // namespace fuzzing
