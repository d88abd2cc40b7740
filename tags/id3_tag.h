#pragma once
// The program's only contact with id3lib: one ID3_Tag, linked to one file at a time.
//
// id3lib's traps, and what this class does about them:
// - ID3_Tag::Find resumes after its last hit, so with two frames of one id (common in real
//   files) successive calls alternate between them: the frame written would not be the frame
//   read back. Frames are located here as the first of their id, in tag order (the comment as
//   the first in English or in no stated language); a text frame that is written loses
//   its duplicates, which the version 1 tag could otherwise be made of.
// - The char text getter gives nothing for UTF-16 text, and leaves a buffer it fills to the
//   last byte unterminated; its unicode twin copies twice the text's size (an over-read).
//   UTF-16 text is taken from the raw text (big-endian) and converted to ANSI; every text is
//   cut at kMaxTextLength characters.
// - The char text setter stores bytes unconverted into a UTF-16 field, which the next update
//   writes out as garbage. A frame is switched to Latin-1 before its text is set.
// - Reading both versions, the library puts the version 1 comment (30 characters at most)
//   into the comment frame described "ID3v1 Comment", over what the version 2 tag held there.
//   Written comments lose that description, so that they read back whole.
// - Update(ID3TT_ID3V2) writes in place only when the new tag has exactly the old tag's size.
//   Our build keeps the old size whenever the new tag fits into it, however much padding that
//   leaves (the library resized it once 4 KB would be left over); a tag that grows is rewritten
//   with the whole file copied behind it through a temporary "<path>.XXXXXX" (Windows build;
//   a mkstemp name natively), which replaces the file. The library wrote that copy unchecked
//   and removed the file before renaming it into place; our build replaces the file only with
//   a whole, flushed copy of the right size, in one step, so a full disk leaves it as it was.
//   The library pads a grown tag only to round the file up to 2 KB; our build adds
//   ID3_Tag::SetGrowthPadding, the room a grown tag is given beyond that.
//   Update reports failures only as a result without the tag type. Paths too long for the
//   temporary name (253 or 254 characters on Windows) are not written.
// - A tag's size is taken at its word: a write in place keeps it and overwrites whatever the
//   claim covers, so a claim beyond the end of the file, or one covering MPEG audio frames,
//   drops audio. Such files are not written.
// - Version 2.2 frames it knows no version 2.3 id for get an empty id when the tag is written
//   (always as version 2.3), which hides every frame behind them: they are dropped first.
// - Buffers are sized as the file says (a compressed frame claims up to 4 GB). Our build
//   refuses a claim beyond what zlib can inflate from the frame's bytes (1032 to 1) as a failed
//   allocation, and skips a version 2.2.1 compressed-frames container that claims so much. The
//   library lets an allocation's exception through: a file it throws on reads as one without tags.
#include <cstddef>
#include <ios>
#include <memory>
#include <string>
#include <string_view>

#include "tags/tag_texts.h"

class ID3_Tag;
class ID3_Frame;

// What the library appends to the file's path for the temporary file of a tag that must grow.
inline constexpr const char* kTemporarySuffix = ".XXXXXX";

// Texts longer than this are cut (the program's text buffer holds 1024 bytes).
inline constexpr std::size_t kMaxTextLength = 1023;

// The largest front cover the program embeds: phone and car players show no picture of
// megabytes.
inline constexpr std::size_t kMaxFrontCoverBytes = 150 * 1024;

class CId3Tag {
 public:
  CId3Tag();
  ~CId3Tag();
  CId3Tag(const CId3Tag&) = delete;
  CId3Tag& operator=(const CId3Tag&) = delete;

  // Empties the tag and forgets the file.
  void Clear();
  // Reads the tags of both versions of the file at path, merged by the library.
  void Link(const std::string& path);
  // Reads them from a whole file's bytes in memory, through the same stream reader as a file;
  // the tag is linked to no file and cannot be written.
  void Read(std::string_view fileBytes);

  // The text of the row's frame and field; "" when either is missing.
  std::string GetText(TagText which) const;
  // Sets the row's field, adding the frame when it is missing; a frame without the field is
  // left alone.
  void SetText(TagText which, const std::string& text);

  // The data of the first front-cover picture (APIC type 3); "" without one.
  std::string GetFrontCover() const;
  // Puts a JPEG in place of every front-cover picture, as one such frame; the other pictures
  // stay as they are.
  void SetFrontCover(const std::string& jpeg);

  // Whether the linked file is MPEG audio, the only kind of file a tag is written into.
  bool IsMpegAudio() const { return m_bMpegAudio; }

  // Write the version 1 and the version 2 tag into the linked file; false when the library
  // wrote nothing. A version 2 tag that no longer fits into the old one is written with a copy
  // of the whole file behind it; that tag gets room for a front cover of pictureRoom bytes
  // beyond the one it holds, so that the next cover is written in place.
  bool UpdateV1();
  bool UpdateV2(std::size_t pictureRoom = 0);

 private:
  ID3_Frame* FirstFrame(TagText which) const;
  // Runs one of the library's readers; a file it throws on reads as one without tags.
  template <typename ReadTags>
  void ReadWith(ReadTags readTags);

  std::unique_ptr<ID3_Tag> m_pTag;
  bool m_bMpegAudio = false;
  bool m_bWritable = false;
};

// What the file's start says before the library reads it.
struct TagHeaderCheck {
  // The tag (with its footer) ends within the file; true without a tag.
  bool fitsFile = true;
  // MPEG audio frames start before the tag's claimed end: the size is too large, and a tag
  // written in its place would overwrite them.
  bool audioInsideTag = false;
  // Where the leading tag ends, with any tags stacked right behind it; 0 without a tag.
  std::streamoff tagsEnd = 0;
  // The file is MPEG audio: an ID3v2 tag with no other audio format's signature behind it, or,
  // without a tag, MPEG audio frames within its first 64 KB. FLAC, WAV, Ogg, MP4, ASF and the
  // like are not, whatever their name says.
  bool mpegAudio = false;
};
TagHeaderCheck CheckTagHeader(std::istream& fileStart);
