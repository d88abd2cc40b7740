#include "tags/tag_manager.h"

#include "catalogue/album.h"
#include "player/player.h"
#include "player/select.h"
#include "prefs/preferences.h"
#include "tags/file_name.h"
#include "tags/file_ops.h"
#include "tags/file_rename.h"

namespace {

// Compilations name no single artist: the file's own artist is better than these.
bool IsCompilationArtist(const std::string& artist) {
  return artist == "Various Artists" || artist == "Original Soundtrack";
}

}  // namespace

CTagManager::CTagManager(const CPreferences& prefs, std::string siteUrl)
    : m_prefs(prefs), m_strSiteUrl(std::move(siteUrl)) {}

int CTagManager::RefreshCurrent(CPlayer& winampLink, CPlayer& mediaPlayerLink, CPlayer*& active,
                                const CAlbum* album) {
  std::string file;
  if (SelectPlayer(winampLink, mediaPlayerLink, active)) file = active->GetPlaylistFile(active->GetListPos());
  if (file == m_file.GetPath()) return 0;
  m_file.LoadFile(file);
  BuildProposal(album);
  return 1;
}

int CTagManager::BuildProposal(const CAlbum* album) {
  m_pLastAlbum = album;
  m_proposal.ClearAll();
  if (!m_file.IsLoaded()) return 0;
  if (album) {
    if (album->m_nMatchedTrack != -1) {
      m_proposal.Set(TagText::kTrackNumber, std::to_string(album->m_nMatchedTrack + 1));
      m_proposal.Set(TagText::kTitle, album->GetTrack(album->m_nMatchedTrack));
    }
    if (!IsCompilationArtist(album->GetArtist())) m_proposal.Set(TagText::kArtist, album->GetArtist());
    m_proposal.Set(TagText::kAlbum, album->GetProductName());
    m_proposal.Set(TagText::kYear, album->GetYear());
    m_proposal.Set(TagText::kGenre, album->GetGenre());
  }
  m_proposal.Set(TagText::kCopyright, m_prefs.m_strCopyright);
  m_proposal.Set(TagText::kUrl, m_strSiteUrl);
  m_proposal.Set(TagText::kEncoder, m_prefs.m_strEncoder);

  const CTagInfo& info = m_file.GetInfo();
  for (std::size_t i = 0; i < kTagTextCount; ++i) {
    const auto which = static_cast<TagText>(i);
    const std::string& found = info.Get(which);
    if (found.empty()) continue;
    // The file is the only source of comments; elsewhere it fills gaps, or wins when the
    // user keeps existing tags.
    if (which == TagText::kComment || m_proposal.Get(which).empty() || !m_prefs.m_bModifyExisting) {
      m_proposal.Set(which, found);
    }
  }
  if (m_proposal.Get(TagText::kArtist).empty()) m_proposal.Set(TagText::kArtist, SplitFileName(m_file.GetPath(), true));
  if (m_proposal.Get(TagText::kTitle).empty()) m_proposal.Set(TagText::kTitle, SplitFileName(m_file.GetPath(), false));
  return 1;
}

std::string CTagManager::GetCurrentTitle() const {
  if (!m_file.IsLoaded()) return {};
  const std::string& title = m_file.GetInfo().Get(TagText::kTitle);
  return title.empty() ? SplitFileName(m_file.GetPath(), false) : title;
}

int CTagManager::RepairFile(CPlayer& player) {
  // A FLAC, WAV, Ogg, MP4 or WMA entry is left alone, and so is the player.
  if (!m_file.IsMpegAudio()) return 0;
  const bool v1Only = m_prefs.m_bV1Only != 0;
  // The picture frame is one only version 2 tags carry, like the copyright, URL and encoder.
  // It is made before the player stops, which keeps the pause as short as the write.
  const bool embedding = m_prefs.m_bEmbedCover && !v1Only;
  const std::string cover = embedding && m_pLastAlbum && m_frontCover ? m_frontCover(*m_pLastAlbum) : std::string();
  // Write-ahead: a file the journal could not record is not changed.
  const CUndoGroupScope group(m_pJournal, UndoGroupKind::kRepair);
  if (!group.opened() || (m_pJournal && !m_pJournal->RecordTags(m_file.GetPath()))) return 0;
  const std::int32_t position = player.GetListPos();
  const int playing = player.IsPlaying();
  const auto time = static_cast<std::int32_t>(playing == 1 ? player.GetOutputTime() : 0);
  // The player lets go of the file while it is written.
  player.Stop();
  // A file copied anyway gets room for a cover, also when this album has none yet.
  const bool written = m_file.WriteTag(m_proposal, v1Only, cover, embedding ? kMaxFrontCoverBytes : 0);
  if (m_pJournal) m_pJournal->RecordAfter(m_file.GetPath());
  if (position >= 0) player.UpdateEntry(m_file.GetPath(), position);
  // A paused Winamp-interface player says 3 and plays again from the track's start.
  if (playing != 0) {
    player.Play();
    player.JumpToTime(time);
  }
  return written ? 1 : 0;
}

int CTagManager::RenameFile(CPlayer& player) {
  // The name gets ".mp3": only MPEG audio may carry it.
  if (!m_file.IsMpegAudio()) return 0;
  const std::int32_t position = player.GetListPos();
  const int playing = player.IsPlaying();
  const auto time = static_cast<std::int32_t>(playing == 1 ? player.GetOutputTime() : 0);
  player.Stop();
  const std::string oldPath = m_file.GetPath();
  const std::string name = FormatFileName(m_prefs.m_strFileNameFormat, m_file.GetInfo(), m_proposal);
  const std::string newPath = PathInSameFolder(oldPath, name);
  int renamed = 1;
  if (newPath != oldPath) {
    const CUndoGroupScope group(m_pJournal, UndoGroupKind::kRename);
    renamed = IsUsableFileName(newPath, name) && group.opened() &&
                      (!m_pJournal || m_pJournal->RecordRename(oldPath, newPath)) &&
                      tagfiles::RenameNoReplace(oldPath, newPath)
                  ? 1
                  : 0;
    if (renamed) {
      if (m_pJournal) m_pJournal->RecordAfter(newPath);
      if (position >= 0) {
        player.DeleteIndex(position);
        player.InsertFile(newPath, position);
        player.SetListPos(position);
      }
      m_file.LoadFile(newPath);
    }
  }
  if (playing != 0) {
    player.Play();
    player.JumpToTime(time);
  }
  return renamed;
}
