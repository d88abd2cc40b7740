#pragma once
// The link to the Windows Media Player application, through the automation interfaces of
// an embedded media-player control that runs in remote mode. Positions are whole seconds
// here (the Winamp link uses milliseconds): callers only hand JumpToTime what
// GetOutputTime of the same player gave them.
#include <string>

#include "player/player.h"

struct IWMPPlayer4;

class CWmpPlayer : public CPlayer {
 public:
  CWmpPlayer() = default;
  ~CWmpPlayer() override;
  CWmpPlayer(const CWmpPlayer&) = delete;
  CWmpPlayer& operator=(const CWmpPlayer&) = delete;

  // Takes over one reference to the control's player (null: no player).
  void Attach(IWMPPlayer4* player);
  // Drops the player; every operation then answers its failure value.
  void ReleasePlayer();

  std::intptr_t Play() override;
  std::intptr_t Stop() override;
  std::intptr_t JumpToTime(std::int32_t seconds) override;
  // Whole seconds, truncated; -1 when the position cannot be read.
  std::intptr_t GetOutputTime() override;
  // Removes the entry from the playlist and the library (the file stays on disk), then
  // inserts the path at the same index and makes it current.
  int UpdateEntry(const std::string& path, std::int32_t index) override;
  std::intptr_t Next() override;
  std::intptr_t Previous() override;
  // Paused counts as not playing.
  int IsPlaying() override;
  std::string GetPlaylistFile(std::int32_t index) override;
  // 1 when the control is attached to the running, undocked application.
  int Find() override;
  std::intptr_t InsertFile(const std::string& path, std::int32_t index) override;
  std::intptr_t DeleteIndex(std::int32_t index) override;
  // The playlist is scanned only when the current item's address changes; -1 when the
  // current item cannot be found.
  std::int32_t GetListPos() override;
  std::intptr_t SetListPos(std::int32_t index) override;
  std::int32_t GetListLength() override;

 private:
  IWMPPlayer4* m_pPlayer = nullptr;
  std::int32_t m_nLastIndex = 0;
  std::string m_strLastUrl;
  // False once a lookup failed before its scan: the remembered address then names no index.
  bool m_bLastUrlValid = true;
};
