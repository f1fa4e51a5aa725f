// Reading files: the sound files the user picks are opened by their path and read at offsets.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {

class ReadOnlyFile {
 public:
  virtual ~ReadOnlyFile() = default;
  // Reads up to into.size() bytes from the offset on: the number read, 0 at or past the end of
  // the file, -1 when reading failed.
  virtual std::int64_t readAt(std::int64_t offset, std::span<unsigned char> into) = 0;
  // The file's length in bytes now; -1 when it cannot be told.
  virtual std::int64_t size() = 0;
};

// Opening files; any thread may open files, each then read by one thread at a time.
class Files {
 public:
  virtual ~Files() = default;
  // Opens a regular file for reading; nullptr when there is none at the path, it cannot be read,
  // or it is something else (a folder, a device, a pipe), which could block or never end. The
  // path is UTF-8, as the file dialog gives it; on Linux its bytes are used as they are.
  virtual std::unique_ptr<ReadOnlyFile> openForReading(const std::string& path) const = 0;
};

}  // namespace platform
