#include "tests/support/playlist_player.h"

namespace testing_support {

std::intptr_t PlaylistPlayer::Note(std::string call, bool steering) {
  log.push_back(std::move(call));
  steering_.push_back(steering);
  return present ? 1 : 0;
}

std::vector<std::string> PlaylistPlayer::Steering() const {
  std::vector<std::string> calls;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (steering_[i]) calls.push_back(log[i]);
  }
  return calls;
}

std::intptr_t PlaylistPlayer::Play() {
  if (present && InList(position)) state = 1;
  return Note("Play", true);
}

std::intptr_t PlaylistPlayer::Stop() {
  if (present) state = 0, time = 0;
  return Note("Stop", true);
}

std::intptr_t PlaylistPlayer::JumpToTime(std::int32_t milliseconds) {
  if (present && state != 0) time = milliseconds;
  return Note("JumpToTime " + std::to_string(milliseconds), true);
}

std::intptr_t PlaylistPlayer::GetOutputTime() {
  Note("GetOutputTime", false);
  return present ? time : 0;
}

int PlaylistPlayer::UpdateEntry(const std::string& path, std::int32_t index) {
  return static_cast<int>(Note("UpdateEntry " + path + " " + std::to_string(index), true));
}

std::intptr_t PlaylistPlayer::Next() {
  if (present && InList(position + 1)) ++position;
  return Note("Next", true);
}

std::intptr_t PlaylistPlayer::Previous() {
  if (present && position > 0) --position;
  return Note("Previous", true);
}

int PlaylistPlayer::IsPlaying() {
  Note("IsPlaying", false);
  return present ? state : 0;
}

std::string PlaylistPlayer::GetPlaylistFile(std::int32_t index) {
  Note("GetPlaylistFile " + std::to_string(index), false);
  return present && InList(index) ? entries[static_cast<std::size_t>(index)] : std::string();
}

int PlaylistPlayer::Find() { return static_cast<int>(Note("Find", false)); }

std::intptr_t PlaylistPlayer::InsertFile(const std::string& path, std::int32_t index) {
  const bool done = present && editor && index >= 0 && index <= static_cast<std::int32_t>(entries.size());
  if (done) entries.insert(entries.begin() + index, path);
  Note("InsertFile " + path + " " + std::to_string(index), true);
  return done ? 1 : 0;
}

std::intptr_t PlaylistPlayer::DeleteIndex(std::int32_t index) {
  const bool done = present && editor && InList(index);
  if (done) entries.erase(entries.begin() + index);
  Note("DeleteIndex " + std::to_string(index), true);
  return done ? 1 : 0;
}

std::int32_t PlaylistPlayer::GetListPos() {
  Note("GetListPos", false);
  return present ? position : 0;
}

std::intptr_t PlaylistPlayer::SetListPos(std::int32_t index) {
  if (present && InList(index)) position = index;
  return Note("SetListPos " + std::to_string(index), true);
}

std::int32_t PlaylistPlayer::GetListLength() {
  Note("GetListLength", false);
  return present ? static_cast<std::int32_t>(entries.size()) : 0;
}

}  // namespace testing_support
