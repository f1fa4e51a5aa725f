// Files that tell how far reading has come: this platform's files, with the furthest byte read
// from any of them kept where another thread can look.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/files.h"

namespace testing_support {

class WatchedFiles final : public platform::Files {
 public:
  explicit WatchedFiles(const platform::Files& system) : system_(system) {}

  std::unique_ptr<platform::ReadOnlyFile> openForReading(const std::string& path) const override {
    std::unique_ptr<platform::ReadOnlyFile> file = system_.openForReading(path);
    if (!file) return nullptr;
    return std::make_unique<Watched>(std::move(file), furthest_);
  }

  // The offset just past the furthest byte read so far; -1 before any read.
  std::int64_t furthest() const { return furthest_.load(); }

 private:
  class Watched final : public platform::ReadOnlyFile {
   public:
    Watched(std::unique_ptr<platform::ReadOnlyFile> file, std::atomic<std::int64_t>& furthest)
        : file_(std::move(file)), furthest_(furthest) {}
    std::int64_t readAt(std::int64_t offset, std::span<unsigned char> into) override {
      const std::int64_t got = file_->readAt(offset, into);
      const std::int64_t reached = offset + std::max<std::int64_t>(got, 0);
      std::int64_t seen = furthest_.load();
      while (reached > seen && !furthest_.compare_exchange_weak(seen, reached)) {
      }
      return got;
    }
    std::int64_t size() override { return file_->size(); }

   private:
    std::unique_ptr<platform::ReadOnlyFile> file_;
    std::atomic<std::int64_t>& furthest_;
  };

  const platform::Files& system_;
  mutable std::atomic<std::int64_t> furthest_ = -1;
};

}  // namespace testing_support
