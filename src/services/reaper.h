// Ends objects on threads of their own, so that whoever lets go of one never waits for its end:
// the player slot hands it each removed player, whose teardown waits for device calls that a
// hung or dead sound server can hold for half a minute.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace services {

class Reaper {
 public:
  Reaper() = default;
  // Waits for the ends under way, up to the limit of finish().
  ~Reaper();
  Reaper(const Reaper&) = delete;
  Reaper& operator=(const Reaper&) = delete;

  // Destroys the object on a thread of its own; at once on this thread if none can be started.
  void take(std::shared_ptr<void> object);
  // Waits until every object taken has been destroyed, or the limit has passed; true when none
  // is left. An end that is still under way goes on on its thread, which outlives the reaper.
  bool finish(std::chrono::milliseconds limit);

  static constexpr std::chrono::milliseconds kLimit{2000};

 private:
  struct Ends {
    std::mutex mutex;
    std::condition_variable allDone;
    int underWay = 0;
  };
  const std::shared_ptr<Ends> ends_ = std::make_shared<Ends>();
};

}  // namespace services
