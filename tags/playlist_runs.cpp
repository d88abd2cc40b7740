#include "tags/playlist_runs.h"

#include "player/player.h"
#include "prefs/preferences.h"
#include "tags/tag_manager.h"

std::string RunProgressText(const char* verb, int done, int count) {
  return std::string(verb) + " " + std::to_string(done) + " / " + std::to_string(count);
}

CPlaylistRuns::PlayerState CPlaylistRuns::StopPlayer() {
  CPlayer& player = m_page.ActivePlayer();
  PlayerState state;
  state.position = player.GetListPos();
  state.length = player.GetListLength();
  state.playing = player.IsPlaying();
  if (state.playing == 1) state.time = static_cast<std::int32_t>(player.GetOutputTime());
  player.Stop();
  return state;
}

void CPlaylistRuns::PutPlayerBack(const PlayerState& state, const CAlbum* album) {
  m_page.ActivePlayer().SetListPos(state.position);
  m_page.RefreshCurrent(album);
}

void CPlaylistRuns::RepairAll() {
  if (!m_page.AskYesNo(kRepairAllQuestion)) return;
  if (m_page.IsSearching()) {
    m_page.Warn(kWaitForDownload);
    return;
  }
  const PlayerState state = StopPlayer();
  // The Albums page's poll would otherwise search on its own while the run moves the player.
  const std::int32_t autoSearch = m_prefs.m_bAutoSearch;
  m_prefs.m_bAutoSearch = 0;
  for (std::int32_t i = 0; i < state.length; ++i) {
    m_page.ShowStatus(RunProgressText("Repairing", i + 1, state.length));
    m_page.ActivePlayer().SetListPos(i);
    m_page.RefreshCurrent(nullptr);
    m_page.SearchCache(m_tags.GetProposal().Get(TagText::kArtist));
    // The player is stopped, so the repair leaves it stopped.
    m_tags.RepairFile(m_page.ActivePlayer());
  }
  m_page.ShowStatus(kPlaylistRepaired);
  m_prefs.m_bAutoSearch = autoSearch;
  // The run's searches replaced the album list: an album from before is gone and the one left
  // belongs to the last entry's artist. The restored track gets its album from the search below.
  PutPlayerBack(state, nullptr);
  m_page.BeginSearch(m_tags.GetProposal().Get(TagText::kArtist));
  if (state.playing == 1) {
    m_page.ActivePlayer().Play();
    m_page.ActivePlayer().JumpToTime(state.time);
  }
  m_page.Repaint();
}

void CPlaylistRuns::RenameAll() {
  if (!m_page.AskYesNo(kRenameAllQuestion)) return;
  // No search runs here, so the album of the track before the run is still there to go back to.
  const CAlbum* album = m_tags.GetLastAlbum();
  const PlayerState state = StopPlayer();
  const std::int32_t autoSearch = m_prefs.m_bAutoSearch;
  m_prefs.m_bAutoSearch = 0;
  for (std::int32_t i = 0; i < state.length; ++i) {
    m_page.ShowStatus(RunProgressText("Renaming", i + 1, state.length));
    m_page.ActivePlayer().SetListPos(i);
    m_page.RefreshCurrent(nullptr);
    m_tags.RenameFile(m_page.ActivePlayer());
  }
  m_page.ShowStatus(kPlaylistRenamed);
  m_prefs.m_bAutoSearch = autoSearch;
  PutPlayerBack(state, album);
  if (state.playing == 1) {
    m_page.ActivePlayer().Play();
    m_page.ActivePlayer().JumpToTime(state.time);
  }
  m_page.Repaint();
}
