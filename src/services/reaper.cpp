#include "services/reaper.h"

#include <system_error>
#include <utility>

namespace services {

Reaper::~Reaper() {
  finish(kLimit);
  // Held by a server that does not answer: the process ends without them.
  for (Ending& ending : endings_)
    ending.thread.detach();
}

void Reaper::take(std::shared_ptr<void> object) {
  if (!object) return;
  joinEnded();
  {
    std::lock_guard lock(ends_->mutex);
    ++ends_->underWay;
  }
  // The thread owns the object alone once it runs: the box is handed over, never shared, so the
  // teardown cannot fall to this thread by a race. The thread keeps what it uses alive itself,
  // as it may outlive the reaper.
  auto box = std::make_unique<std::shared_ptr<void>>(std::move(object));
  auto done = std::make_shared<bool>(false);
  try {
    std::thread thread([ends = ends_, handed = box.get(), done] {
      delete handed;
      std::lock_guard lock(ends->mutex);
      *done = true;
      if (--ends->underWay == 0) ends->allDone.notify_all();
    });
    static_cast<void>(box.release());  // the thread deletes it
    endings_.push_back({std::move(thread), std::move(done)});
  } catch (const std::system_error&) {
    box.reset();  // no thread to be had: the caller waits instead
    std::lock_guard lock(ends_->mutex);
    if (--ends_->underWay == 0) ends_->allDone.notify_all();
  }
}

bool Reaper::finish(std::chrono::milliseconds limit) {
  {
    std::unique_lock lock(ends_->mutex);
    ends_->allDone.wait_for(lock, limit, [this] { return ends_->underWay == 0; });
  }
  joinEnded();
  return endings_.empty();
}

void Reaper::joinEnded() {
  std::vector<Ending> ended;
  {
    std::lock_guard lock(ends_->mutex);
    for (auto it = endings_.begin(); it != endings_.end();) {
      if (*it->done) {
        ended.push_back(std::move(*it));
        it = endings_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (Ending& ending : ended)
    ending.thread.join();
}

}  // namespace services
