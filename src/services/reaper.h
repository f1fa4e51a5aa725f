// Ends objects on threads of their own, so that whoever lets go of one never waits for its end:
// the player slot hands it each removed player, whose teardown waits for device calls that a
// hung or dead sound server can hold for half a minute. Used from one thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace services {

class Reaper {
 public:
  Reaper() = default;
  // Waits for the ends under way up to kLimit; a thread still ending then is left to end with
  // the process.
  ~Reaper();
  Reaper(const Reaper&) = delete;
  Reaper& operator=(const Reaper&) = delete;

  // Destroys the object on a thread of its own; at once on this thread if none can be started.
  void take(std::shared_ptr<void> object);
  // Waits until every object taken has been destroyed and its thread is gone, or the limit has
  // passed; true when none is left.
  bool finish(std::chrono::milliseconds limit);

  static constexpr std::chrono::milliseconds kLimit{2000};

 private:
  struct Ends {
    std::mutex mutex;
    std::condition_variable allDone;
    int underWay = 0;
  };
  struct Ending {
    std::thread thread;
    std::shared_ptr<bool> done;  // under Ends::mutex
  };
  // Joins the threads whose object has been destroyed: they are about to return.
  void joinEnded();

  const std::shared_ptr<Ends> ends_ = std::make_shared<Ends>();
  std::vector<Ending> endings_;
};

}  // namespace services
