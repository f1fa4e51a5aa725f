// Opening and reading files through this platform's Files, as the MP3 stream reads them.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "support/system.h"

namespace fs = std::filesystem;

namespace {

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("files_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A file of `size` bytes, byte i being i % 251.
  fs::path Make(const fs::path& name, std::size_t size) {
    const fs::path path = folder_ / name;
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < size; ++i)
      out.put(static_cast<char>(i % 251));
    return path;
  }

  fs::path folder_;
};

TEST_F(FilesTest, ReadsAtOffsetsUpToTheEnd) {
  const fs::path path = Make("tone.mp3", 100000);
  const auto file = testing_support::SystemFiles().openForReading(Utf8(path));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->size(), 100000);
  struct Row {
    std::int64_t offset;
    std::size_t wanted;
    std::int64_t got;
  };
  const Row rows[] = {
      {0, 10, 10},     {70000, 4096, 4096}, {99995, 10, 5},
      {100000, 10, 0}, {250000, 10, 0},     {-1, 10, -1},  // before the start
      {5, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.offset);
    std::vector<unsigned char> into(row.wanted, 0xEE);
    ASSERT_EQ(file->readAt(row.offset, into), row.got);
    for (std::int64_t i = 0; i < row.got; ++i)
      EXPECT_EQ(into[static_cast<std::size_t>(i)], (row.offset + i) % 251);
  }
  // Reads in any order, the same bytes again.
  std::vector<unsigned char> again(3);
  ASSERT_EQ(file->readAt(1, again), 3);
  EXPECT_EQ(again, (std::vector<unsigned char>{1, 2, 3}));
}

TEST_F(FilesTest, SizeIsTheFilesLengthNow) {
  const fs::path path = Make("growing.mp3", 10);
  const auto file = testing_support::SystemFiles().openForReading(Utf8(path));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->size(), 10);
  std::ofstream(path, std::ios::binary | std::ios::app) << "0123456789";
  EXPECT_EQ(file->size(), 20);
  std::vector<unsigned char> tail(10);
  EXPECT_EQ(file->readAt(10, tail), 10);
  EXPECT_EQ(tail.front(), '0');
}

TEST_F(FilesTest, NamesOutsideAsciiOpen) {
  const fs::path path = Make(u8"闹钟铃声 ñ é 😀.mp3", 300);
  const auto file = testing_support::SystemFiles().openForReading(Utf8(path));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->size(), 300);
}

TEST_F(FilesTest, OnlyRegularFilesOpen) {
  Make("there.mp3", 1);
  std::vector<std::string> refused = {
      Utf8(folder_ / "missing.mp3"), "",
      Utf8(folder_),  // a folder
  };
#ifdef _WIN32
  refused.push_back("NUL");  // devices
  refused.push_back("CON");
  refused.push_back(Utf8(folder_) + "\\there.mp3\xff");  // not UTF-8: no such name can exist
#else
  refused.push_back("/dev/zero");  // a device that never ends
  const fs::path fifo = folder_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  refused.push_back(fifo.string());  // would block, waiting for a writer
#endif
  for (const std::string& path : refused) {
    SCOPED_TRACE(path);
    EXPECT_EQ(testing_support::SystemFiles().openForReading(path), nullptr);
  }
}

#ifndef _WIN32
// Linux names are bytes: a name that is not UTF-8 is used as it is.
TEST_F(FilesTest, LinuxNamesAreTheirBytes) {
  const fs::path path = Make("bytes\xff\xfe.mp3", 7);
  const auto file = testing_support::SystemFiles().openForReading(path.string());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->size(), 7);
}
#endif

}  // namespace
