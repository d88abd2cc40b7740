#pragma once
// The link to a player that offers the Winamp window-message interface: its main window
// and its playlist editor are found by class name and driven with synchronous messages;
// file names are read out of the player's address space.
#include <windows.h>

#include "player/player.h"

class CWinamp : public CPlayer {
 public:
  std::intptr_t Play() override;
  std::intptr_t Stop() override;
  // Sent four times: a player that was only just told to play may not take the first.
  std::intptr_t JumpToTime(std::int32_t milliseconds) override;
  std::intptr_t GetOutputTime() override;
  // The player rereads its entries; the arguments are not needed for that.
  int UpdateEntry(const std::string& path, std::int32_t index) override;
  std::intptr_t Next() override;
  std::intptr_t Previous() override;
  int IsPlaying() override;
  std::string GetPlaylistFile(std::int32_t index) override;
  int Find() override;
  // Paths of 260 characters or more do not fit the player's record and are refused (0).
  std::intptr_t InsertFile(const std::string& path, std::int32_t index) override;
  std::intptr_t DeleteIndex(std::int32_t index) override;
  std::int32_t GetListPos() override;
  std::intptr_t SetListPos(std::int32_t index) override;
  std::int32_t GetListLength() override;

 private:
  std::intptr_t Command(WPARAM id);
  std::intptr_t User(WPARAM argument, LPARAM code);

  HWND m_hMain = nullptr;
  HWND m_hPlaylist = nullptr;
};
