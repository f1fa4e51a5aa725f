// The fuzz target without libFuzzer: runs it once on each file given, or on each file of a
// folder given, so that the inputs that once failed, the fixtures and the compliance streams
// stay checked in the normal build.
//   mp3_stream_replay [--expect=sound|silence] [--ext=.bit] PATH...
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "services/mp3_stream_fuzz.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  std::string expect = "any";
  std::string extension;
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.starts_with("--expect=")) {
      expect = argument.substr(9);
    } else if (argument.starts_with("--ext=")) {
      extension = argument.substr(6);
    } else if (fs::is_directory(argument)) {
      std::vector<fs::path> inside;
      for (const auto& entry : fs::directory_iterator(argument)) {
        if (entry.is_regular_file() && (extension.empty() || entry.path().extension() == extension))
          inside.push_back(entry.path());
      }
      std::sort(inside.begin(), inside.end());
      files.insert(files.end(), inside.begin(), inside.end());
    } else if (fs::is_regular_file(argument)) {
      files.emplace_back(argument);
    } else {
      std::fprintf(stderr, "no such file or folder: %s\n", argument.c_str());
      return 2;
    }
  }
  if (files.empty() || (expect != "any" && expect != "sound" && expect != "silence")) {
    std::fprintf(stderr, "usage: %s [--expect=sound|silence] [--ext=.EXT] PATH...\n", argv[0]);
    return 2;
  }
  int wrong = 0;
  int sounded = 0;
  for (const fs::path& file : files) {
    const std::vector<std::uint8_t> bytes = Read(file);
    const bool sound = fuzzing::PlayThrough(bytes);
    sounded += sound;
    if ((expect == "sound" && !sound) || (expect == "silence" && sound)) {
      std::fprintf(stderr, "%s: expected %s\n", testing_support::Utf8(file).c_str(),
                   expect.c_str());
      ++wrong;
    }
  }
  std::printf("%zu inputs, %d with sound, %d not as expected\n", files.size(), sounded, wrong);
  return wrong == 0 ? 0 : 1;
}
