// An audio output that records what it is given: every device opened, with its format, the
// samples written to it, whether it was drained and closed, and when it was opened and closed
// among all the others. It can also stand for a missing device, a device that fails after some
// samples, a device that takes samples at the pace of real playback, and a server that stops
// answering (every device call blocks until it answers again).
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio_output.h"

namespace testing_support {

class RecordingAudio final : public platform::AudioOutput {
 public:
  struct Device {
    platform::AudioFormat format;
    std::vector<std::int16_t> samples;
    bool drained = false;
    bool closed = false;
    int openedAt = 0;  // the order of openings and closings over all devices
    int closedAt = 0;
  };

  std::unique_ptr<platform::AudioDevice> open(platform::AudioFormat format) override {
    std::lock_guard lock(mutex_);
    ++opens_;
    if (noDevice) return nullptr;
    devices_.push_back(std::make_shared<Device>(Device{format, {}, false, false, ++events_, 0}));
    changed_.notify_all();
    return std::make_unique<Writer>(*this, devices_.back());
  }

  // A copy of what has been recorded so far.
  std::vector<Device> devices() const {
    std::lock_guard lock(mutex_);
    return snapshot();
  }
  int opens() const {
    std::lock_guard lock(mutex_);
    return opens_;
  }
  std::size_t totalSamples() const {
    std::size_t total = 0;
    for (const Device& device : devices())
      total += device.samples.size();
    return total;
  }
  // Waits until the condition holds for the devices recorded, or the time is up.
  template <typename Condition>
  bool waitFor(std::chrono::milliseconds limit, Condition condition) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return condition(snapshot()); });
  }

  // Waits until at least `count` devices have been opened and every one is closed, or the time is
  // up; unlike waitFor, copies no samples.
  bool waitForClosed(std::size_t count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] {
      return devices_.size() >= count &&
             std::all_of(devices_.begin(), devices_.end(),
                         [](const std::shared_ptr<Device>& device) { return device->closed; });
    });
  }

  // A server that hangs: from now on every call of an open device (write, drain, close) blocks,
  // stop or not, until the server answers again.
  void setHung(bool hung) {
    std::lock_guard lock(mutex_);
    hung_ = hung;
    changed_.notify_all();
  }

  std::atomic<bool> noDevice = false;       // may change while a player runs
  std::size_t failAfterSamples = SIZE_MAX;  // a device that breaks down
  bool paced = false;                       // writes take as long as the sound lasts

 private:
  class Writer final : public platform::AudioDevice {
   public:
    Writer(RecordingAudio& owner, std::shared_ptr<Device> device)
        : owner_(owner), device_(std::move(device)) {}
    ~Writer() override {
      std::unique_lock lock(owner_.mutex_);
      owner_.changed_.wait(lock, [this] { return !owner_.hung_; });
      device_->closed = true;
      device_->closedAt = ++owner_.events_;
      owner_.changed_.notify_all();
    }
    bool write(std::span<const std::int16_t> samples, std::stop_token stop) override {
      std::unique_lock lock(owner_.mutex_);
      owner_.changed_.wait(lock, [this] { return !owner_.hung_; });
      if (device_->samples.size() + samples.size() > owner_.failAfterSamples) return false;
      device_->samples.insert(device_->samples.end(), samples.begin(), samples.end());
      owner_.changed_.notify_all();
      if (!owner_.paced) return !stop.stop_requested();
      const auto lasts = std::chrono::microseconds(
          samples.size() * 1'000'000 /
          static_cast<std::size_t>(device_->format.rate * device_->format.channels));
      std::condition_variable_any pause;
      return !pause.wait_for(lock, stop, lasts, [] { return false; }) && !stop.stop_requested();
    }
    bool drain(std::stop_token stop) override {
      std::unique_lock lock(owner_.mutex_);
      owner_.changed_.wait(lock, [this] { return !owner_.hung_; });
      device_->drained = !stop.stop_requested();
      owner_.changed_.notify_all();
      return device_->drained;
    }

   private:
    RecordingAudio& owner_;
    std::shared_ptr<Device> device_;
  };

  std::vector<Device> snapshot() const {
    std::vector<Device> copy;
    for (const auto& device : devices_)
      copy.push_back(*device);
    return copy;
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::shared_ptr<Device>> devices_;
  int opens_ = 0;
  int events_ = 0;
  bool hung_ = false;
};

}  // namespace testing_support
