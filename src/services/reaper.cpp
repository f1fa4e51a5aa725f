#include "services/reaper.h"

#include <system_error>
#include <thread>
#include <utility>

namespace services {

Reaper::~Reaper() {
  finish(kLimit);
}

void Reaper::take(std::shared_ptr<void> object) {
  if (!object) return;
  {
    std::lock_guard lock(ends_->mutex);
    ++ends_->underWay;
  }
  // The thread owns the object alone once it runs: the box is handed over, never shared, so
  // the teardown cannot fall to this thread by a race. Detached: a teardown that never returns
  // must not hold up the end of the program; the thread keeps what it uses alive itself.
  auto box = std::make_unique<std::shared_ptr<void>>(std::move(object));
  try {
    std::thread([ends = ends_, handed = box.get()] {
      delete handed;
      std::lock_guard lock(ends->mutex);
      if (--ends->underWay == 0) ends->allDone.notify_all();
    }).detach();
    static_cast<void>(box.release());  // the thread deletes it
  } catch (const std::system_error&) {
    box.reset();  // no thread to be had: the caller waits instead
    std::lock_guard lock(ends_->mutex);
    if (--ends_->underWay == 0) ends_->allDone.notify_all();
  }
}

bool Reaper::finish(std::chrono::milliseconds limit) {
  std::unique_lock lock(ends_->mutex);
  return ends_->allDone.wait_for(lock, limit, [this] { return ends_->underWay == 0; });
}

}  // namespace services
