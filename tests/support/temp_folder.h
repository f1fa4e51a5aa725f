// A folder of the test's own under the system's temporary folder, gone with the object; and
// paths in UTF-8, as the program's paths are.
#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace testing_support {

inline std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

inline std::filesystem::path PathOfUtf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

class TempFolder {
 public:
  // A random part keeps two runs of the same test apart.
  explicit TempFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              ("autoshutdown-" + name + "-" + std::to_string(std::random_device()()))) {
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
