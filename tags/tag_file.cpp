#include "tags/tag_file.h"

#include <cstdint>
#include <fstream>

#include "base/files.h"
#include "tags/file_ops.h"

namespace {

// A file's size and the version 1 tag at its end ("" without one), as they were before a write.
struct Version1Tag {
  std::uint64_t fileSize = 0;
  std::string bytes;
};
constexpr std::size_t kVersion1Size = 128;

Version1Tag ReadVersion1Tag(const std::string& path) {
  Version1Tag found;
  if (path.empty() || !files::FileSize(path, found.fileSize) || found.fileSize < kVersion1Size) return found;
  std::ifstream in(path, std::ios::binary);
  std::string bytes(kVersion1Size, '\0');
  if (in.seekg(-static_cast<std::streamoff>(kVersion1Size), std::ios::end) && in.read(&bytes[0], kVersion1Size) &&
      bytes.compare(0, 3, "TAG") == 0) {
    found.bytes = bytes;
  }
  return found;
}

// Neither step grows the file, so neither can fail for want of room.
void RestoreVersion1Tag(const std::string& path, const Version1Tag& before) {
  std::uint64_t size = 0;
  if (!files::FileSize(path, size) || size < before.fileSize) return;
  if (before.bytes.empty()) {
    tagfiles::TruncateFile(path, before.fileSize);
    return;
  }
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  if (file.seekp(static_cast<std::streamoff>(before.fileSize - kVersion1Size))) file.write(before.bytes.data(), kVersion1Size);
}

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

bool CTagFile::WriteTag(const CTagProposal& proposal, bool v1Only, const std::string& frontCover,
                        std::size_t pictureRoom) {
  // A temporary file from an earlier write is stale while the MP3 is there: it goes first, so
  // that one found afterwards belongs to this write.
  if (IsLoaded()) CleanUpLeftover(m_strPath);
  for (TagText which : kBothVersions) SetFrameText(which, proposal.Get(which));
  if (!v1Only) {
    for (TagText which : kVersion2Only) SetFrameText(which, proposal.Get(which));
  }
  if (IsLoaded() && !frontCover.empty()) m_tag.SetFrontCover(frontCover);
  const Version1Tag before = ReadVersion1Tag(m_strPath);
  const bool v1 = m_tag.UpdateV1();
  const bool v2 = v1 && m_tag.UpdateV2(pictureRoom);
  if (v1 && !v2) {
    // A version 2 tag that had to grow and could not (a full disk) leaves the file as it was:
    // the version 1 tag goes back too, and the file is read again.
    const std::string path = m_strPath;
    RestoreVersion1Tag(path, before);
    LoadFile(path);
  } else {
    m_info.ReadTag(m_strPath);
  }
  const bool noLeftover = !IsLoaded() || CleanUpLeftover(m_strPath);
  return v1 && v2 && noLeftover && FileHoldsTag();
}

bool CTagFile::FileHoldsTag() const {
  // The library does not check its version 1 write, so the file is read again, as another
  // program would read it.
  CId3Tag written;
  written.Link(m_strPath);
  for (std::size_t i = 0; i < kTagTextCount; ++i) {
    const auto which = static_cast<TagText>(i);
    if (written.GetText(which) != m_tag.GetText(which)) return false;
  }
  if (written.GetFrontCover() != m_tag.GetFrontCover()) return false;
  return !ReadVersion1Tag(m_strPath).bytes.empty();
}

bool CleanUpLeftover(const std::string& path) {
  const std::string leftover = path + kTemporarySuffix;
  if (!files::IsRegularFile(leftover) || tagfiles::RenameNoReplace(leftover, path)) return true;
  tagfiles::RemoveFile(leftover);
  return false;
}
