#include "tags/tag_file.h"

#include "base/files.h"
#include "tags/file_ops.h"

namespace {

// Step 1 of a write, and step 2 unless only version 1 frames are wanted.
constexpr TagText kBothVersions[] = {TagText::kAlbum, TagText::kArtist, TagText::kComment, TagText::kGenre,
                                     TagText::kTitle, TagText::kTrackNumber, TagText::kYear};
constexpr TagText kVersion2Only[] = {TagText::kEncoder, TagText::kUrl, TagText::kCopyright};

}  // namespace

void CTagFile::LoadFile(const std::string& path) {
  m_strPath.clear();
  m_tag.Clear();
  if (files::IsRegularFile(path)) {
    m_tag.Link(path);
    m_strPath = path;
  }
  m_info.ReadTag(m_strPath);
}

void CTagFile::SetFrameText(TagText which, const std::string& text) {
  if (IsLoaded()) m_tag.SetText(which, text);
}

bool CTagFile::WriteTag(const CTagProposal& proposal, bool v1Only) {
  // A temporary file from an earlier write is stale while the MP3 is there: it goes first, so
  // that one found afterwards belongs to this write.
  if (IsLoaded()) CleanUpLeftover(m_strPath);
  for (TagText which : kBothVersions) SetFrameText(which, proposal.Get(which));
  if (!v1Only) {
    for (TagText which : kVersion2Only) SetFrameText(which, proposal.Get(which));
  }
  const bool v1 = m_tag.UpdateV1();
  const bool v2 = m_tag.UpdateV2();
  m_info.ReadTag(m_strPath);
  const bool noLeftover = !IsLoaded() || CleanUpLeftover(m_strPath);
  return v1 && v2 && noLeftover;
}

bool CleanUpLeftover(const std::string& path) {
  const std::string leftover = path + kTemporarySuffix;
  if (!files::IsRegularFile(leftover) || tagfiles::RenameNoReplace(leftover, path)) return true;
  tagfiles::RemoveFile(leftover);
  return false;
}
