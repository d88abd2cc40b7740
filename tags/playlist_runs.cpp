#include "tags/playlist_runs.h"

#include "player/player.h"
#include "prefs/preferences.h"
#include "tags/tag_manager.h"
#include "tags/undo_journal.h"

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

void CPlaylistRuns::Walk(const char* verb, const char* done, const PlayerState& state,
                         const std::function<void()>& work) {
  // The Albums page's poll would otherwise search on its own while the run moves the player.
  const CAutoSearchPause pause(m_prefs);
  for (std::int32_t i = 0; i < state.length; ++i) {
    m_page.ShowStatus(RunProgressText(verb, i + 1, state.length));
    m_page.ActivePlayer().SetListPos(i);
    m_page.RefreshCurrent(nullptr);
    work();
  }
  m_page.ShowStatus(done);
}

void CPlaylistRuns::PutPlayerBack(const PlayerState& state, const CAlbum* album) {
  m_page.ActivePlayer().SetListPos(state.position);
  // When the run ended on that entry the page shows its file already, with no album.
  if (!m_page.RefreshCurrent(album)) m_tags.BuildProposal(album);
}

// A paused track (3) stays stopped.
void CPlaylistRuns::Resume(const PlayerState& state) {
  if (state.playing == 1) {
    m_page.ActivePlayer().Play();
    m_page.ActivePlayer().JumpToTime(state.time);
  }
  m_page.Repaint();
}

void CPlaylistRuns::RepairAll() {
  if (!m_page.AskYesNo(kRepairAllQuestion)) return;
  if (m_page.IsSearching()) {
    m_page.Warn(kWaitForDownload);
    return;
  }
  const PlayerState state = StopPlayer();
  {
    // The run is one group of the journal, taken back as a whole; a crash leaves it open.
    const CUndoGroupScope group(m_tags.GetJournal(), UndoGroupKind::kRepairAll);
    Walk("Repairing", kPlaylistRepaired, state, [this] {
      m_page.SearchCache(m_tags.GetProposal().Get(TagText::kArtist));
      // The player is stopped, so the repair leaves it stopped.
      m_tags.RepairFile(m_page.ActivePlayer());
    });
  }
  // The run's searches replaced the album list: an album from before is gone and the one left
  // belongs to the last entry's artist. The restored track gets its album from the search below.
  PutPlayerBack(state, nullptr);
  m_page.BeginSearch(m_tags.GetProposal().Get(TagText::kArtist));
  Resume(state);
}

void CPlaylistRuns::RenameAll() {
  if (!m_page.AskYesNo(kRenameAllQuestion)) return;
  // No search runs here, so the album of the track before the run is still there to go back to.
  const CAlbum* album = m_tags.GetLastAlbum();
  const PlayerState state = StopPlayer();
  {
    const CUndoGroupScope group(m_tags.GetJournal(), UndoGroupKind::kRenameAll);
    Walk("Renaming", kPlaylistRenamed, state, [this] { m_tags.RenameFile(m_page.ActivePlayer()); });
  }
  PutPlayerBack(state, album);
  Resume(state);
}
