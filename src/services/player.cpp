#include "services/player.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>

#include "services/mp3_stream.h"
#include "services/reaper.h"

namespace services {
namespace {

using namespace std::chrono_literals;

// A file that yields no stream is tried again no sooner than this after its last start: with
// the endless count of the chimes it would otherwise be reopened without pause, spinning a core.
constexpr auto kRetryPause = 250ms;
// How much decoded sound may wait for the device, in frames (about two seconds at 44.1 kHz).
constexpr std::size_t kQueuedChunks = 80;
// Without an output device (none at all, or it went away), one is looked for again this often,
// so that the sound comes once a device is back.
constexpr auto kDeviceRetryPause = 1s;

// Sleeps for the time; false when the thread is asked to stop first.
bool SleepFor(std::chrono::milliseconds time, std::stop_token stop) {
  std::mutex mutex;
  std::condition_variable_any never;
  std::unique_lock lock(mutex);
  never.wait_for(lock, stop, time, [] { return false; });
  return !stop.stop_requested();
}

enum class FileEnd { Completed, Failed };

struct Chunk {
  PcmFormat format;
  std::vector<std::int16_t> samples;
  bool last = false;      // the stream is over; no samples
  bool noStream = false;  // with last: no stream was found at all
};

// The decoded sound between the two workers. Both waits end when their thread is asked to stop.
class ChunkQueue {
 public:
  bool push(Chunk chunk, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    if (!spaceLeft_.wait(lock, stop, [this] { return chunks_.size() < kQueuedChunks; })) {
      return false;
    }
    chunks_.push_back(std::move(chunk));
    filled_.notify_one();
    return true;
  }
  std::optional<Chunk> pop(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    if (!filled_.wait(lock, stop, [this] { return !chunks_.empty(); })) return std::nullopt;
    Chunk chunk = std::move(chunks_.front());
    chunks_.pop_front();
    spaceLeft_.notify_one();
    return chunk;
  }

 private:
  std::mutex mutex_;
  std::condition_variable_any spaceLeft_;
  std::condition_variable_any filled_;
  std::deque<Chunk> chunks_;
};

}  // namespace

// The one output device of the slot: a writer takes the turn before it opens a device and gives
// it back once that device is closed, so a removed player's sound has ended (its device reset
// and closed, which a hung server can hold up) before the next sound starts, and two sounds
// never overlap.
class DeviceTurn {
 public:
  // Waits for the turn; false when stop was requested first.
  bool take(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    if (!free_.wait(lock, stop, [this] { return !taken_; })) return false;
    taken_ = true;
    return true;
  }
  void give() {
    {
      std::lock_guard lock(mutex_);
      taken_ = false;
    }
    free_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable_any free_;
  bool taken_ = false;
};

namespace {

// Holds the turn for its lifetime once taken.
class HeldTurn {
 public:
  explicit HeldTurn(DeviceTurn& turn) : turn_(turn) {}
  ~HeldTurn() {
    if (held_) turn_.give();
  }
  HeldTurn(const HeldTurn&) = delete;
  HeldTurn& operator=(const HeldTurn&) = delete;
  bool take(std::stop_token stop) { return held_ || (held_ = turn_.take(stop)); }

 private:
  DeviceTurn& turn_;
  bool held_ = false;
};

// One file being played: a worker that reads and decodes, a worker that writes to the device.
// Both stop when the player stops (playerStop), without the player's lock.
class FilePlayback {
 public:
  FilePlayback(std::string path, const platform::Files& files, platform::AudioOutput& output,
               std::shared_ptr<DeviceTurn> turn, std::function<void(FileEnd)> ended,
               std::stop_token playerStop)
      : path_(std::move(path)),
        files_(files),
        output_(output),
        turn_(std::move(turn)),
        ended_(std::move(ended)),
        decoder_([this](std::stop_token stop) { decode(stop); }),
        writer_([this](std::stop_token stop) { write(stop); }),
        onPlayerStop_(std::move(playerStop), StopWorkers{this}) {}

  // Both workers are told to stop, then waited for; the device goes with the writer, dropping
  // what it still holds.
  ~FilePlayback() {
    decoder_.request_stop();
    writer_.request_stop();
  }

 private:
  void decode(std::stop_token stop) {
    const std::unique_ptr<Mp3Stream> stream = Mp3Stream::open(files_, path_);
    if (!stream) return;  // the file cannot be opened: no event follows
    while (!stop.stop_requested()) {
      Chunk chunk;
      const Mp3Stream::Status status = stream->next(chunk.format, chunk.samples, stop);
      if (status == Mp3Stream::Status::Stopped) return;
      if (status != Mp3Stream::Status::Pcm) {
        chunk.last = true;
        chunk.noStream = status == Mp3Stream::Status::NoStream;
        queue_.push(std::move(chunk), stop);
        return;
      }
      if (!queue_.push(std::move(chunk), stop)) return;
    }
  }

  void write(std::stop_token stop) {
    HeldTurn turn(*turn_);  // before the device: given back once the device is closed
    std::unique_ptr<platform::AudioDevice> device;
    PcmFormat format;
    for (;;) {
      std::optional<Chunk> chunk = queue_.pop(stop);
      if (!chunk) return;
      if (chunk->last) {
        if (!device) return ended_(FileEnd::Failed);  // nothing was heard: no stream
        if (device->drain(stop)) return ended_(FileEnd::Completed);
        if (!stop.stop_requested()) ended_(FileEnd::Failed);
        return;
      }
      if (!device || chunk->format != format) {
        // A new channel count: what is queued plays out first, then the device is reopened.
        if (device && !device->drain(stop)) {
          if (!stop.stop_requested()) ended_(FileEnd::Failed);
          return;
        }
        device.reset();
        format = chunk->format;
        if (!turn.take(stop)) return;
        // No device: silence, and no end is reported, so that the passes do not advance; the
        // sound goes on from here once a device is back.
        while (stop.stop_requested() || !(device = output_.open(format))) {
          if (!SleepFor(kDeviceRetryPause, stop)) return;
        }
      }
      if (!device->write(chunk->samples, stop)) {
        if (!stop.stop_requested()) ended_(FileEnd::Failed);
        return;
      }
    }
  }

  struct StopWorkers {
    FilePlayback* playback;
    void operator()() const {
      playback->decoder_.request_stop();
      playback->writer_.request_stop();
    }
  };

  const std::string path_;
  const platform::Files& files_;
  platform::AudioOutput& output_;
  const std::shared_ptr<DeviceTurn> turn_;
  const std::function<void(FileEnd)> ended_;
  ChunkQueue queue_;
  // The workers start once everything they use exists, and are joined first.
  std::jthread decoder_;
  std::jthread writer_;
  // Last: registered once the workers exist, and gone before they are joined.
  std::stop_callback<StopWorkers> onPlayerStop_;
};

}  // namespace

// A player: its own copy of the paths, the current one, the passes still to play (0: endless)
// and the playback of the current file; CreatePlayer is the constructor, RemovePlayer the
// destructor.
class PlayerSlot::Player {
 public:
  Player(std::vector<std::string> paths, int passes, const platform::Files& files,
         platform::AudioOutput& output, std::shared_ptr<DeviceTurn> turn)
      : paths_(std::move(paths)),
        files_(files),
        output_(output),
        turn_(std::move(turn)),
        passes_(passes < 0 ? 0 : passes),
        control_([this](std::stop_token stop) { control(stop); }) {}

  // Tells every thread of the player to stop, at once and without waiting for any of them: the
  // workers drop the device, the control thread starts nothing more.
  void requestStop() { control_.request_stop(); }

  // Ends the current file's playback and the control thread, and waits for both.
  ~Player() {
    control_.request_stop();
    {
      std::lock_guard lock(playbackMutex_);
      playback_.reset();
    }
    control_.join();
  }

  bool finished() const { return finished_; }

 private:
  // With playbackMutex_ held.
  void newPlay() {
    playback_.reset();
    lastStart_ = std::chrono::steady_clock::now();
    playback_ = std::make_unique<FilePlayback>(
        paths_[current_], files_, output_, turn_, [this](FileEnd end) { report(end); },
        control_.get_stop_token());
  }

  // From the writer, at its file's end.
  void report(FileEnd end) {
    std::lock_guard lock(eventsMutex_);
    events_.push_back(end);
    eventArrived_.notify_one();
  }

  void control(std::stop_token stop) {
    // The first file starts here, not on the caller's thread: starting its workers is the dearest
    // part of PlayMp3 where threads are slow to start (under Wine, a server round trip each).
    {
      std::lock_guard lock(playbackMutex_);
      if (stop.stop_requested()) return;
      newPlay();
    }
    for (;;) {
      FileEnd end;
      {
        std::unique_lock lock(eventsMutex_);
        if (!eventArrived_.wait(lock, stop, [this] { return !events_.empty(); })) return;
        end = events_.front();
        events_.pop_front();
      }
      std::unique_lock lock(playbackMutex_);
      if (stop.stop_requested()) return;
      playback_.reset();  // its workers have finished; this waits for them to be gone
      if (++current_ == paths_.size()) {
        current_ = 0;
        if (passes_ > 0 && --passes_ == 0) {
          finished_ = true;  // stays in the slot, stopped
          return;
        }
      }
      if (end == FileEnd::Failed) {
        retryPause_.wait_until(lock, stop, lastStart_ + kRetryPause, [] { return false; });
        if (stop.stop_requested()) return;
      }
      newPlay();
    }
  }

  const std::vector<std::string> paths_;
  const platform::Files& files_;
  platform::AudioOutput& output_;
  const std::shared_ptr<DeviceTurn> turn_;

  std::mutex playbackMutex_;  // guards what follows, up to eventsMutex_
  std::size_t current_ = 0;
  int passes_;
  std::chrono::steady_clock::time_point lastStart_;
  std::condition_variable_any retryPause_;
  std::unique_ptr<FilePlayback> playback_;

  std::mutex eventsMutex_;  // guards events_
  std::condition_variable_any eventArrived_;
  std::deque<FileEnd> events_;

  std::atomic<bool> finished_ = false;  // set by the control thread as it ends by itself

  std::jthread control_;  // last: started once everything it uses exists
};

PlayerSlot::PlayerSlot(platform::AudioOutput& output, const platform::Files& files)
    : output_(output),
      files_(files),
      turn_(std::make_shared<DeviceTurn>()),
      reaper_(std::make_unique<Reaper>()) {}

// The reaper waits a bounded time for the teardowns under way: one held by a server that does
// not answer is left to end with the process.
PlayerSlot::~PlayerSlot() {
  stop();
}

void PlayerSlot::playMp3(int count, const std::vector<std::string>& paths) {
  stop();  // first, whatever the arguments: every call ends what plays
  if (count == 0) return;
  std::vector<std::string> list;
  for (const std::string& path : paths) {
    if (!path.empty()) list.push_back(path);
  }
  if (list.empty()) return;
  player_ =
      std::make_unique<Player>(std::move(list), count < 0 ? 0 : count, files_, output_, turn_);
}

void PlayerSlot::stop() {
  if (!player_) return;
  player_->requestStop();
  reaper_->take(std::move(player_));
}

bool PlayerSlot::playerFinished() const {
  return player_ && player_->finished();
}

void PlayMp3(Playback& slot, int count, const std::vector<std::string>& paths) {
  slot.playMp3(count, paths);
}

void StopPlayback(Playback& slot) {
  slot.stop();
}

}  // namespace services
