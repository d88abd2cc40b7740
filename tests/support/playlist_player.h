#pragma once
// A small player for the tests of the code that steers one: a playlist of paths, the current
// entry, the play state and the position in the track, as a Winamp-interface player keeps
// them, with a log of every call in order. Without its playlist editor, inserting and deleting
// entries does nothing (as with the real player's editor closed); a player that is not there
// answers 0 or "" to everything.
#include <cstdint>
#include <string>
#include <vector>

#include "player/player.h"

namespace testing_support {

class PlaylistPlayer : public CPlayer {
 public:
  explicit PlaylistPlayer(std::vector<std::string> entries = {}) : entries(std::move(entries)) {}

  std::intptr_t Play() override;
  std::intptr_t Stop() override;
  std::intptr_t JumpToTime(std::int32_t position) override;
  std::intptr_t GetOutputTime() override;
  int UpdateEntry(const std::string& path, std::int32_t index) override;
  std::intptr_t Next() override;
  std::intptr_t Previous() override;
  int IsPlaying() override;
  std::string GetPlaylistFile(std::int32_t index) override;
  int Find() override;
  std::intptr_t InsertFile(const std::string& path, std::int32_t index) override;
  std::intptr_t DeleteIndex(std::int32_t index) override;
  std::int32_t GetListPos() override;
  std::intptr_t SetListPos(std::int32_t index) override;
  std::int32_t GetListLength() override;

  // The calls that steer the player, in order (no questions): "Stop", "SetListPos 2",
  // "DeleteIndex 2", "InsertFile <path> 2", "UpdateEntry <path> 2", "Play", "JumpToTime 500",
  // together with the marks.
  std::vector<std::string> Steering() const;
  // Puts a test's own event into the log, among the player's calls.
  void Mark(std::string event) { Note(std::move(event), true); }

  std::vector<std::string> entries;
  std::int32_t position = 0;
  // 1 playing, 3 paused, 0 stopped.
  int state = 0;
  std::int32_t time = 0;
  bool present = true;
  bool editor = true;
  // Every call: "GetListPos", "IsPlaying", ... and the steering calls above.
  std::vector<std::string> log;

 private:
  bool InList(std::int32_t index) const { return index >= 0 && index < static_cast<std::int32_t>(entries.size()); }
  std::intptr_t Note(std::string call, bool steering);
  std::vector<bool> steering_;
};

}  // namespace testing_support
