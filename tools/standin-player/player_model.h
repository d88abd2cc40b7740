#pragma once
// What the stand-in player plays: a playlist held in memory, the current entry, the
// transport state and a clock-driven output time. Every track lasts the same nominal time;
// when it is over the next entry plays, and after the last one the player stops.
// Times are milliseconds; `now` is any steady clock the caller keeps.
#include <cstdint>
#include <string>
#include <vector>

namespace standin {

// The numbers are what the player reports to other programs.
enum class State { kStopped = 0, kPlaying = 1, kPaused = 3 };

class PlayerModel {
 public:
  explicit PlayerModel(std::int64_t trackMilliseconds);

  void Load(std::vector<std::string> entries);

  // Brings the clock forward: tracks that ended give way to the next ones.
  void Advance(std::int64_t now);

  // The current entry from its start.
  void Play(std::int64_t now);
  // Between playing and paused; nothing when stopped.
  void Pause(std::int64_t now);
  void Stop();
  void Next(std::int64_t now);
  void Previous(std::int64_t now);
  // -1 when stopped.
  std::int64_t OutputTime(std::int64_t now) const;
  // -1 when stopped, 1 past the end of the track (nothing changes), 0 when done.
  int JumpTo(std::int64_t milliseconds, std::int64_t now);
  // False for an index outside the playlist. A playing or paused player goes to the
  // start of the new entry.
  bool SetPosition(int index, std::int64_t now);

  // An index outside 0..length appends. The current entry stays current.
  void Insert(int index, std::string path);
  // False for an index outside the playlist. Deleting the current entry stops it.
  bool Delete(int index);

  State state() const { return state_; }
  int position() const { return position_; }
  int length() const { return static_cast<int>(entries_.size()); }
  std::int64_t trackMilliseconds() const { return trackMilliseconds_; }
  const std::vector<std::string>& entries() const { return entries_; }

 private:
  void StartCurrent(std::int64_t now);

  std::vector<std::string> entries_;
  int position_ = 0;
  State state_ = State::kStopped;
  // The output time is offset_ while paused, offset_ + (now - resumedAt_) while playing.
  std::int64_t offset_ = 0;
  std::int64_t resumedAt_ = 0;
  const std::int64_t trackMilliseconds_;
};

// "Track 2 of 5: name.mp3" (the name without its folder), or "Empty playlist".
std::string DescribeTrack(const PlayerModel& model);
// "Playing 1:23 / 4:00", "Paused 0:05 / 4:00" or "Stopped".
std::string DescribeState(const PlayerModel& model, std::int64_t now);

}  // namespace standin
