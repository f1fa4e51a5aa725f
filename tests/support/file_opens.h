// This platform's files, noting each time one path is opened, and when: for watching a player
// try a file again through the files it was given, and nothing else of it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/files.h"

namespace testing_support {

class FileOpens final : public platform::Files {
 public:
  using Clock = std::chrono::steady_clock;

  FileOpens(const platform::Files& system, std::string path)
      : system_(system), path_(std::move(path)) {}

  std::unique_ptr<platform::ReadOnlyFile> openForReading(const std::string& path) const override {
    std::unique_ptr<platform::ReadOnlyFile> file = system_.openForReading(path);
    if (file && path == path_) {
      std::lock_guard lock(mutex_);
      times_.push_back(Clock::now());
      opened_.notify_all();
    }
    return file;
  }

  // Waits until at least `count` opens have been seen, or the time is up.
  bool waitFor(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return opened_.wait_for(lock, limit, [&] { return times_.size() >= count; });
  }

  // The moments of the opens so far, first to last.
  std::vector<Clock::time_point> times() const {
    std::lock_guard lock(mutex_);
    return times_;
  }

 private:
  const platform::Files& system_;
  const std::string path_;
  mutable std::mutex mutex_;
  mutable std::condition_variable opened_;
  mutable std::vector<Clock::time_point> times_;
};

}  // namespace testing_support
