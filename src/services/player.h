// MP3 playback in the background for the alarm and the chimes: one player slot for the whole
// program, so that two sounds are never mixed or queued.
//
// Threads and ownership
// - The slot (PlayerSlot) is used from one thread, the GUI thread: PlayMp3 and StopPlayback run
//   there and never wait for a sound server. Removing a player tells its threads to stop, which
//   ends its sound within milliseconds on a server that answers, and hands the player to the
//   slot's reaper, whose thread waits for those threads with no time limit and frees it. The
//   next sound cannot start before the old one has ended: a writer takes the slot's device turn
//   before opening a device and gives it back only once that device is closed. The slot's end
//   waits for the teardowns under way for a bounded time (a device call held by a hung server
//   may take half a minute); one still under way then ends with the process.
// - A player has a control thread of its own, which starts the first file, takes the
//   end-of-file events in order and moves through the list and the passes; the file being played
//   has two workers, one reading and decoding into a queue, one writing the queue to a freshly
//   opened output device.
// - Player::playbackMutex_ guards the player's position, its passes, its state and the file
//   playback it owns. The control thread holds it while it ends one file and starts the next;
//   the teardown (on the reaper's thread) takes it to end the current file, so the two never
//   race. The stop request itself takes no lock: it reaches the workers through their stop
//   callbacks. Player::eventsMutex_
//   guards only the queue of end-of-file events: a worker reports its file's end under it and
//   never under playbackMutex_, so removal can wait for the workers while holding that one.
// - Every wait of every thread (a full or empty queue, a busy device, the device turn, the pause
//   between failed attempts, the pause before looking for a missing device again, the wait for
//   events, the search of a long file for its stream) ends at once when removal asks its thread
//   to stop. Only a device call that a server holds up does not: that one holds the reaper's
//   thread and the device turn, never the caller.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio_output.h"
#include "platform/files.h"
#include "services/reaper.h"

namespace services {

// What the program asks of playback.
class Playback {
 public:
  virtual ~Playback() = default;
  // Ends what plays (always, whatever the arguments), then plays the non-empty paths in order,
  // count times over (count 0: nothing; negative: endlessly). Returns once playback has started.
  virtual void playMp3(int count, const std::vector<std::string>& paths) = 0;
  // Ends what plays: returns at once, the sound stops within milliseconds and nothing more of
  // it is heard; with nothing playing, nothing happens.
  virtual void stop() = 0;
};

class DeviceTurn;

class PlayerSlot final : public Playback {
 public:
  // Plays through the output the files opened through `files`.
  PlayerSlot(platform::AudioOutput& output, const platform::Files& files);
  ~PlayerSlot() override;  // what plays stops; waits up to Reaper::kLimit for the teardowns
  PlayerSlot(const PlayerSlot&) = delete;
  PlayerSlot& operator=(const PlayerSlot&) = delete;

  void playMp3(int count, const std::vector<std::string>& paths) override;
  void stop() override;

  bool holdsPlayer() const { return player_ != nullptr; }
  // The player in the slot has played its last pass and ended by itself; its threads do nothing
  // more.
  bool playerFinished() const;

  class Player;

 private:
  platform::AudioOutput& output_;
  const platform::Files& files_;
  const std::shared_ptr<DeviceTurn> turn_;
  const std::unique_ptr<Reaper> reaper_;  // before player_: outlives it
  std::unique_ptr<Player> player_;
};

// The program's calls: the alarm (count 100), the chimes (count -1), and the ways to silence
// them (ScheduleReset, the end of the program).
void PlayMp3(Playback& slot, int count, const std::vector<std::string>& paths);
void StopPlayback(Playback& slot);

}  // namespace services
