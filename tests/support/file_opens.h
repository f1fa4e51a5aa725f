// The opens of one file, as the kernel reports them (inotify): how often, and when this process
// saw each one. For watching a player try a file again without any hook in the player.
#pragma once

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace testing_support {

class FileOpens {
 public:
  using Clock = std::chrono::steady_clock;

  explicit FileOpens(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0 && inotify_add_watch(fd_, path.c_str(), IN_OPEN) < 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~FileOpens() {
    if (fd_ >= 0) close(fd_);
  }
  FileOpens(const FileOpens&) = delete;
  FileOpens& operator=(const FileOpens&) = delete;

  bool watching() const { return fd_ >= 0; }

  // Waits until at least `count` opens have been seen, or the time is up.
  bool waitFor(std::size_t count, std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
      take();
      if (times_.size() >= count) return true;
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0 || fd_ < 0) return false;
      pollfd ready{fd_, POLLIN, 0};
      poll(&ready, 1, static_cast<int>(left.count()));
    }
  }

  // The moments the opens seen so far were read, first to last.
  const std::vector<Clock::time_point>& times() {
    take();
    return times_;
  }

 private:
  void take() {
    if (fd_ < 0) return;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t got = read(fd_, buffer, sizeof buffer);
      if (got <= 0) return;
      const Clock::time_point now = Clock::now();
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->mask & IN_OPEN) times_.push_back(now);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

  int fd_;
  std::vector<Clock::time_point> times_;
};

}  // namespace testing_support
