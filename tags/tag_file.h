#pragma once
// The file whose tags the program shows and writes: one id3lib tag object kept for the
// program's life, the path it is linked to and the record of its texts.
#include <string>

#include "tags/id3_tag.h"
#include "tags/tag_info.h"
#include "tags/tag_texts.h"

class CTagFile {
 public:
  CTagFile() : m_info(&m_tag) {}
  CTagFile(const CTagFile&) = delete;
  CTagFile& operator=(const CTagFile&) = delete;

  // Links the tag object to the file at path and reads its texts. Without a file there
  // nothing is linked, the path stays empty and every text is empty.
  void LoadFile(const std::string& path);
  bool IsLoaded() const { return !m_strPath.empty(); }
  const std::string& GetPath() const { return m_strPath; }
  const CTagInfo& GetInfo() const { return m_info; }

  // Sets a text in the tag object (not yet in the file); nothing without a loaded file.
  void SetFrameText(TagText which, const std::string& text);
  // Writes the proposal as frames of both tag versions and reads the record back. With
  // v1Only the three frames only version 2 can carry are left as they are. A front cover
  // (JPEG bytes) takes the place of the tag's front-cover picture in the same write; ""
  // leaves the pictures alone. A tag that must grow gets room for a cover of pictureRoom
  // bytes (CId3Tag::UpdateV2). True when both versions reached the file, as a fresh read of
  // it shows.
  bool WriteTag(const CTagProposal& proposal, bool v1Only, const std::string& frontCover = std::string(),
                std::size_t pictureRoom = 0);
  // Whether the loaded file is MPEG audio, the only kind of file written or renamed.
  bool IsMpegAudio() const { return IsLoaded() && m_tag.IsMpegAudio(); }

 private:
  // Whether a fresh read of the file gives the texts and the front cover of the tag object, with a version 1 tag
  // at its end.
  bool FileHoldsTag() const;

  CId3Tag m_tag;
  CTagInfo m_info;
  std::string m_strPath;
};

// Puts a temporary "<path>.XXXXXX" that the library left behind in place of the file when the
// file itself is gone, and deletes it otherwise. Returns false when it had to delete one: the
// write it belonged to did not reach the file.
bool CleanUpLeftover(const std::string& path);
