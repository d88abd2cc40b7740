/*
 * Keeps the playlist, the current index and a clock whose output time is offset_ plus the time
 * since resumedAt_. Callers pass their own now and call Advance before reading, which steps past
 * every track whose fixed length has run out. Play, JumpTo and position changes restart the clock;
 * Pause freezes it in offset_ and resumes from there.
 */
#include "player_model.h"

#include <cstdio>

namespace standin {

PlayerModel::PlayerModel(std::int64_t trackMilliseconds) : trackMilliseconds_(trackMilliseconds) {}

// A new playlist starts stopped at its first entry.
void PlayerModel::Load(std::vector<std::string> entries) {
  entries_ = std::move(entries);
  position_ = 0;
  Stop();
}

// Each following track starts at the moment the previous one ended, not at now, so one late call
// can skip several. With 240000 ms tracks playing from 0, Advance(500000) ends track 1 at 240000
// and track 2 at 480000, leaving track 3 at 20000 ms. After the last entry it stops on that entry.
void PlayerModel::Advance(std::int64_t now) {
  while (state_ == State::kPlaying && OutputTime(now) >= trackMilliseconds_) {
    const std::int64_t trackEnded = resumedAt_ + (trackMilliseconds_ - offset_);
    if (position_ + 1 >= length()) {
      Stop();
      return;
    }
    ++position_;
    StartCurrent(trackEnded);
  }
}

void PlayerModel::StartCurrent(std::int64_t now) {
  offset_ = 0;
  resumedAt_ = now;
}

// An empty playlist stays stopped; otherwise the current entry restarts from zero, even when
// paused.
void PlayerModel::Play(std::int64_t now) {
  if (entries_.empty()) return;
  state_ = State::kPlaying;
  StartCurrent(now);
}

// Resuming keeps offset_, so the time continues from where it froze.
void PlayerModel::Pause(std::int64_t now) {
  if (state_ == State::kPlaying) {
    offset_ = OutputTime(now);
    state_ = State::kPaused;
  } else if (state_ == State::kPaused) {
    resumedAt_ = now;
    state_ = State::kPlaying;
  }
}

// The position is kept, so Play restarts the same entry.
void PlayerModel::Stop() {
  state_ = State::kStopped;
  offset_ = 0;
}

// At either end SetPosition refuses, so nothing changes; there is no wrap-around.
void PlayerModel::Next(std::int64_t now) { SetPosition(position_ + 1, now); }

void PlayerModel::Previous(std::int64_t now) { SetPosition(position_ - 1, now); }

std::int64_t PlayerModel::OutputTime(std::int64_t now) const {
  switch (state_) {
    case State::kPlaying:
      return offset_ + (now - resumedAt_);
    case State::kPaused:
      return offset_;
    case State::kStopped:
      break;
  }
  return -1;
}

// A paused player stays paused at the new time.
int PlayerModel::JumpTo(std::int64_t milliseconds, std::int64_t now) {
  if (state_ == State::kStopped) return -1;
  if (milliseconds < 0 || milliseconds >= trackMilliseconds_) return 1;
  offset_ = milliseconds;
  resumedAt_ = now;
  return 0;
}

bool PlayerModel::SetPosition(int index, std::int64_t now) {
  if (index < 0 || index >= length()) return false;
  position_ = index;
  if (state_ != State::kStopped) StartCurrent(now);
  return true;
}

// When the list was empty, position 0 already names the new entry. Otherwise an insert at or
// before the current entry shifts it: position 2, insert at 2, position becomes 3, the same entry.
void PlayerModel::Insert(int index, std::string path) {
  if (index < 0 || index > length()) index = length();
  const bool hadEntries = !entries_.empty();
  entries_.insert(entries_.begin() + index, std::move(path));
  if (hadEntries && index <= position_) ++position_;
}

// After the current entry is deleted the player stops and the position names the entry that
// followed, or steps back when it was the last: 3 entries, position 2, delete 2 leaves position 1.
// Deleting the only entry leaves position 0 on an empty list.
bool PlayerModel::Delete(int index) {
  if (index < 0 || index >= length()) return false;
  entries_.erase(entries_.begin() + index);
  if (index < position_) {
    --position_;
  } else if (index == position_) {
    Stop();
    if (position_ >= length() && position_ > 0) --position_;
  }
  return true;
}

namespace {

// Whole seconds only, so 83999 ms shows "1:23"; -1 ms gives "0:00".
std::string Clock(std::int64_t milliseconds) {
  const std::int64_t seconds = milliseconds / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}

}  // namespace

// Splits the name at the last slash or backslash; the position is 1-based in the text.
std::string DescribeTrack(const PlayerModel& model) {
  if (model.length() == 0) return "Empty playlist";
  const std::string& path = model.entries()[static_cast<std::size_t>(model.position())];
  const std::size_t slash = path.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return "Track " + std::to_string(model.position() + 1) + " of " + std::to_string(model.length()) + ": " + name;
}

std::string DescribeState(const PlayerModel& model, std::int64_t now) {
  const std::string times = Clock(model.OutputTime(now)) + " / " + Clock(model.trackMilliseconds());
  switch (model.state()) {
    case State::kPlaying:
      return "Playing " + times;
    case State::kPaused:
      return "Paused " + times;
    case State::kStopped:
      break;
  }
  return "Stopped";
}

}  // namespace standin
