// Decoding and the acceptance rule, on the fixtures made by fixtures/make_fixtures.sh.
#include "services/mp3_stream.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <winioctl.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "support/system.h"
#include "support/temp_folder.h"
#include "support/watched_files.h"

using services::Mp3Stream;
using services::PcmFormat;

namespace {

std::string Fixture(const char* name) {
  return std::string(AUTOSHUTDOWN_FIXTURES "/") + name;
}

struct Decoded {
  bool opened = false;
  Mp3Stream::Status end = Mp3Stream::Status::End;
  std::vector<PcmFormat> formats;  // of every chunk
  std::vector<std::int16_t> samples;
};

Decoded DecodeAll(const std::string& path) {
  Decoded decoded;
  auto stream = Mp3Stream::open(testing_support::SystemFiles(), path);
  if (!stream) return decoded;
  decoded.opened = true;
  PcmFormat format;
  std::vector<std::int16_t> samples;
  for (;;) {
    const Mp3Stream::Status status = stream->next(format, samples);
    if (status != Mp3Stream::Status::Pcm) {
      decoded.end = status;
      return decoded;
    }
    decoded.formats.push_back(format);
    decoded.samples.insert(decoded.samples.end(), samples.begin(), samples.end());
  }
}

// A file of `size` zero bytes that takes no room on the disk. libstdc++'s resize_file stops at
// 2 GiB on Windows (its off_t), so Windows sets the end itself.
void MakeSparse(const std::filesystem::path& file, std::uintmax_t size) {
#ifdef _WIN32
  const HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  DWORD returned = 0;
  // Where the file system knows no sparse files, the end is set all the same.
  DeviceIoControl(handle, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
  LARGE_INTEGER end{};
  end.QuadPart = static_cast<LONGLONG>(size);
  const bool done = SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) && SetEndOfFile(handle);
  CloseHandle(handle);
  ASSERT_TRUE(done);
#else
  std::ofstream(file, std::ios::binary).close();
  std::filesystem::resize_file(file, size);
#endif
}

// Waits until the condition holds or the time is up.
template <typename Condition>
bool Eventually(Condition condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(Mp3Stream, PlaysEveryLayerIIAndIIIStreamInFull) {
  struct Row {
    const char* name;
    const char* file;
    int rate;
    int channels;
    int frames;
    int samplesPerFrame;
  };
  const Row rows[] = {
      {"MPEG-1 Layer III 44.1 kHz stereo", "mpeg1_l3_44k_stereo.mp3", 44100, 2, 40, 1152},
      {"MPEG-2 Layer III 22.05 kHz mono", "mpeg2_l3_22k_mono.mp3", 22050, 1, 41, 576},
      {"MPEG-2.5 Layer III 8 kHz mono", "mpeg25_l3_8k_mono.mp3", 8000, 1, 16, 576},
      {"MPEG-1 Layer II 48 kHz stereo", "mpeg1_l2_48k_stereo.mp3", 48000, 2, 42, 1152},
  };
  for (const auto& [name, file, rate, channels, frames, samplesPerFrame] : rows) {
    SCOPED_TRACE(name);
    const Decoded decoded = DecodeAll(Fixture(file));
    ASSERT_TRUE(decoded.opened);
    EXPECT_EQ(decoded.end, Mp3Stream::Status::End);
    for (const PcmFormat& format : decoded.formats) {
      EXPECT_EQ(format.rate, rate);
      EXPECT_EQ(format.channels, channels);
    }
    ASSERT_EQ(decoded.samples.size(), std::size_t(frames * samplesPerFrame * channels));
    // Sound, not silence.
    EXPECT_TRUE(!decoded.samples.empty() &&
                *std::max_element(decoded.samples.begin(), decoded.samples.end()) > 3000);
  }
}

TEST(Mp3Stream, TagsAreNotPlayed) {
  const Decoded plain = DecodeAll(Fixture("mpeg1_l3_44k_stereo.mp3"));
  for (const char* tagged : {"id3v2_small.mp3", "id3v2_large.mp3", "trailing_tag.mp3"}) {
    const Decoded decoded = DecodeAll(Fixture(tagged));
    EXPECT_TRUE(decoded.samples == plain.samples) << tagged;
    EXPECT_EQ(decoded.end, Mp3Stream::Status::End);
  }
}

// Damage in the stream is searched through however long it is, the frames at the damage are
// lost (the one it cuts short, those whose bit reservoir lay in it), what follows plays as in
// the undamaged file to its end, and nothing of the damage itself is heard.
void DamageIsSearchedThrough(const char* file, int framesBefore, int framesAfter) {
  constexpr std::size_t kFrame = 1152 * 2;  // samples of one frame of the stereo stream
  const Decoded plain = DecodeAll(Fixture("mpeg1_l3_44k_stereo.mp3"));
  const Decoded damaged = DecodeAll(Fixture(file));
  EXPECT_EQ(damaged.end, Mp3Stream::Status::End);
  for (const PcmFormat& format : damaged.formats)
    EXPECT_EQ(format, (PcmFormat{44100, 2}));
  ASSERT_EQ(damaged.samples.size() % kFrame, std::size_t{0});
  const std::size_t frames = damaged.samples.size() / kFrame;
  const std::size_t plainFrames = plain.samples.size() / kFrame;
  const auto before = static_cast<std::size_t>(framesBefore);
  ASSERT_TRUE(frames >= before);
  EXPECT_TRUE(std::equal(plain.samples.begin(), plain.samples.begin() + before * kFrame,
                         damaged.samples.begin()));
  // From the end back, the frames that sound as in the undamaged file: equal but for rounding,
  // as a decoder that met garbage can sum its filters in another order for a while.
  const auto sameSound = [&](std::size_t fromEnd) {
    const std::int16_t* heard = &damaged.samples[(frames - 1 - fromEnd) * kFrame];
    const std::int16_t* meant = &plain.samples[(plainFrames - 1 - fromEnd) * kFrame];
    return std::equal(heard, heard + kFrame, meant,
                      [](int a, int b) { return std::abs(a - b) <= 2; });
  };
  std::size_t after = 0;
  while (after < frames - before && after < plainFrames && sameSound(after))
    ++after;
  EXPECT_TRUE(after >= static_cast<std::size_t>(framesAfter))
      << after << " of " << framesAfter << " frames after the damage";
  // In between, no more than the frames at the damage.
  EXPECT_TRUE(frames - before - after <= 3) << frames - before - after << " frames at the damage";
}

TEST(Mp3Stream, DamageIsSearchedThrough) {
  struct Row {
    const char* name;
    const char* file;
    int framesBefore;  // ahead of the damage, which cuts the next one
    int framesAfter;   // at least, as in the undamaged file
  };
  const Row rows[] = {
      {"300 bytes overwritten", "damaged_middle.mp3", 20, 11},
      {"1 KiB of zeros", "hole_1k_zeros.mp3", 20, 17},
      {"1 KiB of random bytes", "hole_1k_random.mp3", 20, 17},
      {"4 KiB of zeros", "hole_4k_zeros.mp3", 20, 17},
      {"4 KiB of random bytes", "hole_4k_random.mp3", 20, 17},
      {"64 KiB of zeros", "hole_64k_zeros.mp3", 20, 17},
      {"64 KiB of random bytes", "hole_64k_random.mp3", 20, 17},
      // Frames of the stream's own kind in the damage take the decoder a few frames into the
      // stream before it is in step again.
      {"64 KiB of false frame headers", "hole_64k_false_headers.mp3", 20, 11},
      {"128 KiB of zeros before the stream", "junk_128k_first.mp3", 0, 40},
  };
  for (const auto& [name, file, framesBefore, framesAfter] : rows) {
    SCOPED_TRACE(name);
    DamageIsSearchedThrough(file, framesBefore, framesAfter);
  }
}

TEST(Mp3Stream, ATruncatedFileEndsWhereItBreaksOff) {
  const Decoded plain = DecodeAll(Fixture("mpeg1_l3_44k_stereo.mp3"));
  const Decoded truncated = DecodeAll(Fixture("truncated.mp3"));
  EXPECT_EQ(truncated.end, Mp3Stream::Status::End);
  EXPECT_TRUE(truncated.samples.size() >= plain.samples.size() * 6 / 10);
  EXPECT_TRUE(
      std::equal(truncated.samples.begin(), truncated.samples.end() - 2304, plain.samples.begin()));
}

TEST(Mp3Stream, TheChannelCountMayChange) {
  const Decoded decoded = DecodeAll(Fixture("channels_change.mp3"));
  EXPECT_EQ(decoded.end, Mp3Stream::Status::End);
  EXPECT_EQ(decoded.formats.front(), (PcmFormat{44100, 2}));
  EXPECT_EQ(decoded.formats.back(), (PcmFormat{44100, 1}));
  EXPECT_EQ(decoded.samples.size(), std::size_t{40 * 2304 + 21 * 1152});
}

TEST(Mp3Stream, NoiseIsNeverHeard) {
  struct Row {
    const char* name;
    const char* file;
  };
  const Row rows[] = {
      {"Layer I", "layer1.mp3"},
      // MPEG-2.5 frames but for the version ID, which the decoder would take for 2.5.
      {"reserved version", "reserved_version.mp3"},
      {"text", "text.mp3"},
      {"random bytes", "random.mp3"},
      {"empty", "empty.mp3"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Decoded decoded = DecodeAll(Fixture(row.file));
    EXPECT_TRUE(decoded.opened);
    EXPECT_EQ(decoded.samples.size(), std::size_t{0});
    EXPECT_EQ(decoded.end, Mp3Stream::Status::NoStream);
  }
}

// Asked to stop, the decoder gives up where it is: before the stream is proven, in the middle
// of a stream, and before it searches through noise.
TEST(Mp3Stream, StopEndsDecodingAndSearching) {
  struct Row {
    const char* name;
    std::string file;
    int chunksFirst;
  };
  const Row rows[] = {
      {"a stream, at its start", "mpeg1_l3_44k_stereo.mp3", 0},
      {"a stream, in its middle", "mpeg1_l3_44k_stereo.mp3", 5},
      {"Layer I", "layer1.mp3", 0},
      {"random bytes", "random.mp3", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto stream = Mp3Stream::open(testing_support::SystemFiles(), Fixture(row.file.c_str()));
    ASSERT_TRUE(stream);
    PcmFormat format;
    std::vector<std::int16_t> samples;
    for (int i = 0; i < row.chunksFirst; ++i)
      ASSERT_EQ(stream->next(format, samples), Mp3Stream::Status::Pcm);
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(stream->next(format, samples, stop.get_token()), Mp3Stream::Status::Stopped);
    EXPECT_TRUE(samples.empty());
    // Without a stop the decoder goes on from there.
    const Mp3Stream::Status expected =
        row.file.starts_with("mpeg") ? Mp3Stream::Status::Pcm : Mp3Stream::Status::NoStream;
    EXPECT_EQ(stream->next(format, samples), expected);
  }
}

// A file of garbage is searched to its end, however long: stop ends the search where it is.
TEST(Mp3Stream, StopEndsASearchUnderWay) {
  const testing_support::TempFolder folder("search");
  const std::filesystem::path file = folder.path() / "zeros.mp3";
  // A TiB of zeros, more than a day.
  ASSERT_NO_FATAL_FAILURE(MakeSparse(file, std::uintmax_t{1} << 40));
  ASSERT_EQ(std::filesystem::file_size(file), std::uintmax_t{1} << 40);
  const testing_support::WatchedFiles files(testing_support::SystemFiles());
  auto stream = Mp3Stream::open(files, testing_support::Utf8(file));
  ASSERT_TRUE(stream);
  std::stop_source stop;
  std::promise<Mp3Stream::Status> ended;
  std::future<Mp3Stream::Status> status = ended.get_future();
  std::thread searcher([&] {
    PcmFormat format;
    std::vector<std::int16_t> samples;
    ended.set_value(stream->next(format, samples, stop.get_token()));
  });
  // Far past the first 64 KiB, where the library would give up on its own.
  EXPECT_TRUE(Eventually([&] { return files.furthest() > 4 << 20; }, std::chrono::seconds(60)));
  stop.request_stop();
  if (status.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    // The thread cannot be joined: end here.
    std::fprintf(stderr, "the search goes on after stop\n");
    std::abort();
  }
  searcher.join();
  EXPECT_EQ(status.get(), Mp3Stream::Status::Stopped);
}

TEST(Mp3Stream, UnreadableFilesDoNotOpen) {
  EXPECT_FALSE(Mp3Stream::open(testing_support::SystemFiles(), Fixture("no-such-file.mp3")));
  EXPECT_FALSE(Mp3Stream::open(testing_support::SystemFiles(), ""));
  EXPECT_FALSE(Mp3Stream::open(testing_support::SystemFiles(), AUTOSHUTDOWN_FIXTURES));  // a folder
#ifdef _WIN32
  EXPECT_FALSE(Mp3Stream::open(testing_support::SystemFiles(), "NUL"));  // a device
#else
  EXPECT_FALSE(
      Mp3Stream::open(testing_support::SystemFiles(), "/dev/zero"));  // a device that never ends
#endif
}

}  // namespace
