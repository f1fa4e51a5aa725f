#include "platform/linux/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform::os {
namespace {

class PosixFile final : public ReadOnlyFile {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { close(fd_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  std::int64_t readAt(std::int64_t offset, std::span<unsigned char> into) override {
    if (offset < 0) return -1;
    ssize_t got = 0;
    do {
      got = pread(fd_, into.data(), into.size(), static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    return got;
  }

  std::int64_t size() override {
    struct stat status {};
    return fstat(fd_, &status) == 0 ? status.st_size : -1;
  }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<ReadOnlyFile> PosixFiles::openForReading(const std::string& path) const {
  // O_NONBLOCK keeps the open itself from waiting for a FIFO's writer; only a regular file is
  // kept, and it is read blocking.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  auto file = std::make_unique<PosixFile>(fd);
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return nullptr;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return file;
}

}  // namespace platform::os
