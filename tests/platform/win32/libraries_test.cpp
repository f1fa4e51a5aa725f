// libmpg123 and libjpeg as scripts/build-windows-deps builds them for Windows: they decode real
// streams and pictures, from files named in UTF-8 and from memory, as the program will use them.
#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <jpeglib.h>

#include "resources/resources.h"

namespace {

// The output format from the last MPG123_NEW_FORMAT, the number of samples per channel, and the
// largest absolute sample seen in each channel.
struct Decoded {
  long rate = 0;
  int channels = 0;
  long frames = 0;  // samples per channel
  std::vector<int> peaks;
};

// The whole file as 16-bit samples at its own rate and channel count.
Decoded DecodeFile(const std::string& utf8Path) {
  Decoded result;
  // Null arguments ask for the default decoder and no error code; a null handle is recorded as a
  // failure and yields an empty result.
  mpg123_handle* handle = mpg123_new(nullptr, nullptr);
  EXPECT_NE(handle, nullptr);
  if (!handle) return result;
  // Clearing every output format and then allowing each supported rate in mono and stereo, only as
  // signed 16 bits, keeps the stream's own rate and channel count and makes the short buffer the
  // right type.
  mpg123_format_none(handle);
  const long* rates = nullptr;
  std::size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (std::size_t i = 0; i < rateCount; ++i)
    mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  EXPECT_EQ(mpg123_open(handle, utf8Path.c_str()), MPG123_OK) << mpg123_strerror(handle);
  std::vector<short> buffer(8192);
  for (;;) {
    std::size_t bytes = 0;
    // The size is given in bytes: 8192 shorts are 16384 bytes.
    const int status = mpg123_read(handle, buffer.data(), buffer.size() * sizeof(short), &bytes);
    // The format is reported by a read of its own; peaks gets one slot per channel here, before
    // any samples are counted.
    if (status == MPG123_NEW_FORMAT) {
      int encoding = 0;
      mpg123_getformat(handle, &result.rate, &result.channels, &encoding);
      result.peaks.resize(result.channels);
    }
    if (status != MPG123_OK && status != MPG123_NEW_FORMAT && status != MPG123_DONE) {
      ADD_FAILURE() << "mpg123_read: " << mpg123_plain_strerror(status);
      break;
    }
    const std::size_t samples = bytes / sizeof(short);
    for (std::size_t i = 0; i < samples; ++i) {
      // Samples are interleaved, so in stereo even indices belong to the left channel and odd ones
      // to the right.
      int& peak = result.peaks[i % result.channels];
      peak = std::max(peak, std::abs(int{buffer[i]}));
    }
    // Dividing by at least 1 avoids a zero divisor before any format is known; 4096 stereo samples
    // add 2048 frames.
    result.frames += static_cast<long>(samples) / std::max(result.channels, 1);
    // A read that returns MPG123_DONE has already had its bytes counted above before the loop
    // ends.
    if (status == MPG123_DONE) break;
  }
  mpg123_close(handle);
  mpg123_delete(handle);
  return result;
}

// AUTOSHUTDOWN_FIXTURES is a macro naming the folder of test files.
std::string Fixture(const char* name) {
  return std::string(AUTOSHUTDOWN_FIXTURES) + "/" + name;
}

}  // namespace

TEST(Mpg123, DecodesLayersTwoAndThreeAtTheirOwnFormat) {
  // mpg123_init must succeed before DecodeFile calls mpg123_new.
  ASSERT_EQ(mpg123_init(), MPG123_OK);
  struct Row {
    const char* file;
    long rate;
    int channels;
    long frames;
  };
  // These files carry no gapless information: every MPEG frame is heard whole.
  const Row rows[] = {
      {"mpeg1_l3_44k_stereo.mp3", 44100, 2, 40 * 1152},
      {"mpeg1_l2_48k_stereo.mp3", 48000, 2, 42 * 1152},
      {"mpeg2_l3_22k_mono.mp3", 22050, 1, 41 * 576},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    const Decoded decoded = DecodeFile(Fixture(row.file));
    EXPECT_EQ(decoded.rate, row.rate);
    EXPECT_EQ(decoded.channels, row.channels);
    // MPEG-1 frames hold 1152 samples per channel and MPEG-2 layer III frames 576, so 40 frames of
    // the first file give 46080.
    EXPECT_EQ(decoded.frames, row.frames);
    // The tones were made at -6 dB: about half of full scale in every channel.
    for (int peak : decoded.peaks) {
      // A -6 dB tone peaks near 32767 × 0.5 ≈ 16400; the bounds allow for coding loss on either
      // side.
      EXPECT_GT(peak, 14000);
      EXPECT_LT(peak, 19000);
    }
  }
}

TEST(Mpg123, OpensAFileWithAChineseName) {
  ASSERT_EQ(mpg123_init(), MPG123_OK);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "autoshutdown-libraries-test";
  std::filesystem::create_directories(folder);
  // The u8 literal keeps the name's characters exact whatever the compiler's narrow character set.
  const std::filesystem::path copy = folder / u8"铃声 闹钟.mp3";
  // overwrite_existing lets a copy left behind by an earlier run be replaced instead of failing.
  std::filesystem::copy_file(Fixture("mpeg2_l3_22k_mono.mp3"), copy,
                             std::filesystem::copy_options::overwrite_existing);
  const std::u8string name = copy.u8string();
  // The char8_t bytes are copied unchanged into a std::string, so mpg123_open receives UTF-8 and
  // opens the file only if it reads the name as UTF-8.
  const Decoded decoded = DecodeFile(std::string(name.begin(), name.end()));
  EXPECT_EQ(decoded.frames, 41 * 576);
  std::filesystem::remove_all(folder);
}

TEST(Jpeg, DecodesTheHelpPicture) {
  const auto picture = resources::HelpPicture();
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);  // a fault ends the process: the test fails
  jpeg_create_decompress(&info);
  // The embedded picture is read straight from memory, with no file involved.
  jpeg_mem_src(&info, picture.data(), static_cast<unsigned long>(picture.size()));
  ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
  // Set after the header and before decompression starts, so the output is three bytes per pixel
  // whatever colour space the file stores.
  info.out_color_space = JCS_RGB;
  ASSERT_TRUE(jpeg_start_decompress(&info));
  ASSERT_EQ(info.output_width, 670u);
  ASSERT_EQ(info.output_height, 502u);
  ASSERT_EQ(info.output_components, 3);
  std::vector<unsigned char> rgb(670 * 502 * 3);
  // Each jpeg_read_scanlines call advances output_scanline, so row points at the next scanline's
  // 670 × 3 bytes.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = &rgb[info.output_scanline * 670 * 3];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);

  struct Spot {
    const char* what;
    int x, y, r, g, b, tolerance;
  };
  const Spot spots[] = {
      {"the sky at the top", 5, 5, 20, 40, 110, 30},
      {"the clock face", 300, 150, 240, 245, 250, 30},
      {"the power sign", 470, 300, 215, 25, 25, 30},
      {"the hills at the bottom", 10, 490, 10, 30, 20, 40},
  };
  for (const Spot& spot : spots) {
    SCOPED_TRACE(spot.what);
    // Pixel (300, 150) starts at byte (150 × 670 + 300) × 3 = 302400, red first.
    const unsigned char* pixel = &rgb[(spot.y * 670 + spot.x) * 3];
    EXPECT_NEAR(pixel[0], spot.r, spot.tolerance);
    EXPECT_NEAR(pixel[1], spot.g, spot.tolerance);
    EXPECT_NEAR(pixel[2], spot.b, spot.tolerance);
  }
}
