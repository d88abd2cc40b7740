#include "tags/id3_tag.h"

#include <id3/readers.h>
#include <id3/tag.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <fstream>
#include <istream>
#include <sstream>
#include <vector>

#include "base/text.h"
#include "tags/file_ops.h"
#include "tags/mpeg_frame.h"

namespace {

struct FrameField {
  ID3_FrameID frame;
  ID3_FieldID field;
};

// In the order of TagText.
constexpr FrameField kRows[kTagTextCount] = {
    {ID3FID_TRACKNUM, ID3FN_TEXT},  {ID3FID_TITLE, ID3FN_TEXT},      {ID3FID_LEADARTIST, ID3FN_TEXT},
    {ID3FID_ALBUM, ID3FN_TEXT},     {ID3FID_YEAR, ID3FN_TEXT},       {ID3FID_CONTENTTYPE, ID3FN_TEXT},
    {ID3FID_COMMENT, ID3FN_TEXT},   {ID3FID_COPYRIGHT, ID3FN_TEXT},  {ID3FID_WWWUSER, ID3FN_URL},
    {ID3FID_ENCODEDBY, ID3FN_TEXT},
};

const FrameField& Row(TagText which) { return kRows[static_cast<std::size_t>(which)]; }

// The description the library gives the comment it reads from a version 1 tag.
constexpr const char* kVersion1CommentDescription = "ID3v1 Comment";

// ID3_Tag::Iterator has no virtual destructor, and `delete` through it would release the
// library's iterator with the wrong size. Its destructor is trivial: releasing the storage
// is all that is needed.
struct ReleaseIterator {
  void operator()(ID3_Tag::Iterator* iterator) const { ::operator delete(static_cast<void*>(iterator)); }
};

// The tag's frames in tag order.
std::vector<ID3_Frame*> Frames(ID3_Tag& tag) {
  std::vector<ID3_Frame*> frames;
  const std::unique_ptr<ID3_Tag::Iterator, ReleaseIterator> iterator(tag.CreateIterator());
  while (ID3_Frame* frame = iterator->GetNext()) frames.push_back(frame);
  return frames;
}

void Remove(ID3_Tag& tag, const std::vector<ID3_Frame*>& frames) {
  for (ID3_Frame* frame : frames) delete tag.RemoveFrame(frame);
}

std::string Utf16Text(const ID3_Field& field) {
  // The library keeps UTF-16 text big-endian, whatever order the file used.
  const auto* bytes = reinterpret_cast<const unsigned char*>(field.GetRawUnicodeText());
  if (!bytes) return {};
  const std::size_t units = std::min(field.Size() / 2, kMaxTextLength);
  std::u16string wide;
  for (std::size_t i = 0; i < units; ++i) {
    const char16_t unit = static_cast<char16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
    if (unit == 0) break;
    wide += unit;
  }
  return text::AnsiFromWide(wide);
}

std::string FieldText(const ID3_Field& field) {
  if (field.GetEncoding() == ID3TE_UTF16) return Utf16Text(field);
  char buffer[kMaxTextLength + 1] = {};
  field.Get(buffer, sizeof buffer);
  return std::string(buffer, ::strnlen(buffer, kMaxTextLength));
}

void UseLatin1(ID3_Frame& frame) {
  ID3_Field* encoding = frame.GetField(ID3FN_TEXTENC);
  if (!encoding || encoding->Get() == static_cast<uint32>(ID3TE_ISO8859_1)) return;
  encoding->Set(static_cast<uint32>(ID3TE_ISO8859_1));
  for (ID3_FieldID id : {ID3FN_DESCRIPTION, ID3FN_TEXT}) {
    if (ID3_Field* field = frame.GetField(id)) field->SetEncoding(ID3TE_ISO8859_1);
  }
}

// The comment the program reads and writes is in English or in no stated language; a comment
// in another language is the user's and stays as it is.
bool IsOwnComment(const ID3_Frame& frame) {
  const ID3_Field* language = frame.GetField(ID3FN_LANGUAGE);
  if (!language) return true;
  const std::string code = FieldText(*language);
  return code.empty() || code == "eng" || code == "XXX";
}

bool UpdateTag(ID3_Tag& tag, ID3_TagType type) {
  try {
    return (tag.Update(type) & type) != 0;
  } catch (const std::exception&) {
    return false;
  }
}

unsigned ReadBigEndian(const unsigned char* p, int count, int bitsPerByte) {
  unsigned value = 0;
  for (int i = 0; i < count; ++i) value = value << bitsPerByte | p[i];
  return value;
}

// Whether MPEG audio frames start in [from, end) of the file.
bool AudioStartsWithin(std::istream& in, std::streamoff from, std::streamoff end) {
  constexpr std::streamoff kBlock = 64 * 1024;
  constexpr int kFrames = 3;
  std::vector<unsigned char> block;
  for (std::streamoff start = from; start < end; start += kBlock) {
    const std::streamoff starts = std::min(kBlock, end - start);
    block.resize(static_cast<std::size_t>(starts) + kFrames * kMaxMpegFrameLength);
    in.clear();
    if (!in.seekg(start)) return false;
    in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    for (std::size_t i = 0; i < static_cast<std::size_t>(starts) && i < got; ++i) {
      if (block[i] == 0xFF && MpegFramesAt(block.data() + i, got - i, kFrames)) return true;
    }
  }
  return false;
}

// The signatures of the other audio formats players keep in their playlists (FLAC, RIFF WAV,
// Ogg, AIFF, Monkey's Audio, WavPack, MP4 at byte 4, ASF): such a file may carry an ID3v2 tag
// in front, but its audio is not MPEG and a tag written into it could break it.
bool OtherAudioFormatAt(std::istream& in, std::streamoff at) {
  unsigned char start[16] = {};
  in.clear();
  if (!in.seekg(at)) return false;
  in.read(reinterpret_cast<char*>(start), sizeof start);
  if (in.gcount() < 8) return false;
  for (const char* magic : {"fLaC", "RIFF", "OggS", "FORM", "MAC ", "wvpk"}) {
    if (std::memcmp(start, magic, 4) == 0) return true;
  }
  static const unsigned char kAsfHeader[8] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11};
  return std::memcmp(start + 4, "ftyp", 4) == 0 || std::memcmp(start, kAsfHeader, sizeof kAsfHeader) == 0;
}

// How far into a file without a leading tag its first MPEG audio frame may start (encoders
// leave a few zero bytes or a stray header in front of it).
constexpr std::streamoff kMpegSearchBytes = 64 * 1024;

// Whether MPEG audio starts within the first kMpegSearchBytes of a file without a leading tag:
// three frames in a row, or a whole frame at its very start (a file of a frame or two).
bool UntaggedAudioStarts(std::istream& in, std::streamoff size) {
  if (AudioStartsWithin(in, 0, std::min(size, kMpegSearchBytes))) return true;
  unsigned char header[4] = {};
  in.clear();
  if (!in.seekg(0) || !in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
  const std::size_t length = MpegFrameLength(header, sizeof header);
  return length > 0 && static_cast<std::streamoff>(length) <= size;
}

// Whether the file holds only zero bytes in [from, to), to its end at least.
bool OnlyZerosWithin(std::istream& in, std::streamoff from, std::streamoff to) {
  if (to < from) return false;
  in.clear();
  if (!in.seekg(from)) return false;
  char block[16 * 1024];
  for (std::streamoff left = to - from; left > 0;) {
    const auto want = static_cast<std::streamsize>(std::min<std::streamoff>(left, sizeof block));
    if (!in.read(block, want) || std::any_of(block, block + want, [](char c) { return c != '\0'; })) return false;
    left -= want;
  }
  return true;
}

// The end of the ID3v2 tag whose header starts at `at`; `at` itself when there is none.
std::streamoff TagEnd(std::istream& in, std::streamoff at) {
  unsigned char header[10];
  in.clear();
  if (!in.seekg(at) || !in.read(reinterpret_cast<char*>(header), sizeof header) ||
      std::memcmp(header, "ID3", 3) != 0) {
    return at;
  }
  const bool footer = header[3] == 4 && (header[5] & 0x10) != 0;
  return at + 10 + ReadBigEndian(header + 6, 4, 7) + (footer ? 10 : 0);
}

}  // namespace

TagHeaderCheck CheckTagHeader(std::istream& in) {
  TagHeaderCheck check;
  const std::streamoff end = TagEnd(in, 0);
  in.clear();
  const std::streamoff size = in.seekg(0, std::ios::end) ? static_cast<std::streamoff>(in.tellg()) : 0;
  if (end == 0) {
    check.mpegAudio = !OtherAudioFormatAt(in, 0) && UntaggedAudioStarts(in, size);
    return check;
  }
  check.fitsFile = size >= end;
  check.audioInsideTag = check.fitsFile && AudioStartsWithin(in, 10, end);
  // Behind the tag (and any tags stacked behind it) the audio must not be another format's.
  check.tagsEnd = end;
  for (std::streamoff next; check.fitsFile && (next = TagEnd(in, check.tagsEnd)) != check.tagsEnd && next <= size;) {
    check.tagsEnd = next;
  }
  check.mpegAudio = !(check.fitsFile && OtherAudioFormatAt(in, check.tagsEnd));
  return check;
}

CId3Tag::CId3Tag() : m_pTag(std::make_unique<ID3_Tag>()) {}
CId3Tag::~CId3Tag() = default;

void CId3Tag::Clear() {
  m_pTag->Clear();
  m_bMpegAudio = false;
  m_bWritable = false;
}

template <typename ReadTags>
void CId3Tag::ReadWith(ReadTags readTags) {
  try {
    readTags();
  } catch (const std::exception&) {
    Clear();
  }
}

void CId3Tag::Link(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const TagHeaderCheck check = CheckTagHeader(in);
  m_bWritable = check.mpegAudio && check.fitsFile && !check.audioInsideTag &&
               path.size() + std::strlen(kTemporarySuffix) <= tagfiles::MaxPathLength();
  ReadWith([&] { m_pTag->Link(path.c_str(), static_cast<flags_t>(ID3TT_ALL)); });
  // The library counts zero bytes behind the tags as theirs, but a malformed header can make it
  // take more (the whole file, for a size of 0 with the extended-header flag): a tag written in
  // place of all that would overwrite the audio.
  const auto taken = static_cast<std::streamoff>(m_pTag->GetPrependedBytes());
  if (taken != check.tagsEnd && !OnlyZerosWithin(in, check.tagsEnd, taken)) m_bWritable = false;
  // Known whether or not the library could read the tags: a rename needs no tag.
  m_bMpegAudio = check.mpegAudio;
}

void CId3Tag::Read(std::string_view fileBytes) {
  Clear();
  // The library reads a linked file through this reader over a file stream.
  std::istringstream in(std::string(fileBytes), std::ios::binary);
  ID3_IStreamReader reader(in);
  ReadWith([&] { m_pTag->Link(reader, static_cast<flags_t>(ID3TT_ALL)); });
}

ID3_Frame* CId3Tag::FirstFrame(TagText which) const {
  for (ID3_Frame* frame : Frames(*m_pTag)) {
    if (frame->GetID() == Row(which).frame && (which != TagText::kComment || IsOwnComment(*frame))) return frame;
  }
  return nullptr;
}

std::string CId3Tag::GetText(TagText which) const {
  const ID3_Frame* frame = FirstFrame(which);
  const ID3_Field* field = frame ? frame->GetField(Row(which).field) : nullptr;
  return field ? FieldText(*field) : std::string();
}

void CId3Tag::SetText(TagText which, const std::string& text) {
  if (!m_bWritable) return;
  const FrameField& row = Row(which);
  ID3_Frame* frame = FirstFrame(which);
  if (!frame) {
    ID3_Frame added(row.frame);
    if (ID3_Field* field = added.GetField(row.field)) field->Set(text.c_str());
    m_pTag->AddFrame(added);  // adds a copy
    return;
  }
  ID3_Field* field = frame->GetField(row.field);
  if (!field) return;
  UseLatin1(*frame);
  field->Set(text.c_str());
  if (row.frame == ID3FID_COMMENT) {
    ID3_Field* description = frame->GetField(ID3FN_DESCRIPTION);
    if (description && FieldText(*description) == kVersion1CommentDescription) description->Set("");
  } else if (row.frame != ID3FID_WWWUSER) {
    // A tag may hold one text frame of each id; the version 1 tag is made from any of them.
    std::vector<ID3_Frame*> others;
    for (ID3_Frame* other : Frames(*m_pTag)) {
      if (other != frame && other->GetID() == row.frame) others.push_back(other);
    }
    Remove(*m_pTag, others);
  }
}

namespace {

// The picture type of a front cover in a picture frame.
constexpr uint32 kFrontCover = 3;

bool IsFrontCover(const ID3_Frame& frame) {
  if (frame.GetID() != ID3FID_PICTURE) return false;
  const ID3_Field* type = frame.GetField(ID3FN_PICTURETYPE);
  return type && type->Get() == kFrontCover;
}

}  // namespace

std::string CId3Tag::GetFrontCover() const {
  for (ID3_Frame* frame : Frames(*m_pTag)) {
    const ID3_Field* data = IsFrontCover(*frame) ? frame->GetField(ID3FN_DATA) : nullptr;
    if (data && data->GetRawBinary()) return std::string(reinterpret_cast<const char*>(data->GetRawBinary()), data->Size());
  }
  return std::string();
}

void CId3Tag::SetFrontCover(const std::string& jpeg) {
  if (!m_bWritable) return;
  std::vector<ID3_Frame*> covers;
  for (ID3_Frame* frame : Frames(*m_pTag)) {
    if (IsFrontCover(*frame)) covers.push_back(frame);
  }
  Remove(*m_pTag, covers);
  ID3_Frame cover(ID3FID_PICTURE);
  cover.GetField(ID3FN_TEXTENC)->Set(static_cast<uint32>(ID3TE_ISO8859_1));
  cover.GetField(ID3FN_MIMETYPE)->Set("image/jpeg");
  cover.GetField(ID3FN_PICTURETYPE)->Set(kFrontCover);
  cover.GetField(ID3FN_DESCRIPTION)->Set("");
  cover.GetField(ID3FN_DATA)->Set(reinterpret_cast<const uchar*>(jpeg.data()), jpeg.size());
  m_pTag->AddFrame(cover);  // adds a copy
}

bool CId3Tag::UpdateV1() { return m_bWritable && UpdateTag(*m_pTag, ID3TT_ID3V1); }

bool CId3Tag::UpdateV2(std::size_t pictureRoom) {
  if (!m_bWritable) return false;
  const std::size_t held = GetFrontCover().size();
  m_pTag->SetGrowthPadding(pictureRoom > held ? pictureRoom - held : 0);
  // The library writes version 2.3 tags, and gives a frame it knows only by a version 2.2 id
  // an empty id there, behind which readers see no more frames.
  std::vector<ID3_Frame*> unwritable;
  for (ID3_Frame* frame : Frames(*m_pTag)) {
    frame->SetSpec(ID3V2_3_0);
    if (std::strlen(frame->GetTextID()) != 4) unwritable.push_back(frame);
  }
  Remove(*m_pTag, unwritable);
  const bool written = UpdateTag(*m_pTag, ID3TT_ID3V2);
  m_pTag->SetGrowthPadding(0);
  return written;
}
