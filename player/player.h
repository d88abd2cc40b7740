#pragma once
// The abstract player through which the program reads the playlist and the playing file
// and steers the user's player. A "platform message result" is whatever the player
// answered; callers look only at the results documented per operation.
#include <cstdint>
#include <string>

class CPlayer {
 public:
  virtual ~CPlayer() = default;

  virtual std::intptr_t Play() = 0;
  virtual std::intptr_t Stop() = 0;
  virtual std::intptr_t JumpToTime(std::int32_t position) = 0;
  // Position in the playing track.
  virtual std::intptr_t GetOutputTime() = 0;
  // 1 when a player window exists, else 0.
  virtual int UpdateEntry(const std::string& path, std::int32_t index) = 0;
  virtual std::intptr_t Next() = 0;
  virtual std::intptr_t Previous() = 0;
  // 1 playing, 3 paused, 0 stopped.
  virtual int IsPlaying() = 0;
  // Full path of the entry; empty when none can be read.
  virtual std::string GetPlaylistFile(std::int32_t index) = 0;
  // 1 when the player is present, else 0.
  virtual int Find() = 0;
  virtual std::intptr_t InsertFile(const std::string& path, std::int32_t index) = 0;
  virtual std::intptr_t DeleteIndex(std::int32_t index) = 0;
  // 0-based index of the current entry.
  virtual std::int32_t GetListPos() = 0;
  virtual std::intptr_t SetListPos(std::int32_t index) = 0;
  virtual std::int32_t GetListLength() = 0;
};
