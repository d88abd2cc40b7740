// Faults of id3lib itself, patched in our build of it (scripts/patches/): these tests use the
// library directly or through the adapter, and fail on the unpatched library (some only under
// the sanitizers, which the library is built with in the sanitizer tree).
#include <gtest/gtest.h>
#include <id3/tag.h>

#include <string>

#include "tags/tag_file.h"
#include "tests/support/test_support.h"
#include "tests/tags/mp3_fixture.h"
#include "tests/tags/tag_test_support.h"

namespace {

using namespace tagtest;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

const unicode_t* Wide(const char16_t* text) { return reinterpret_cast<const unicode_t*>(text); }

void AddText(ID3_Tag& tag, ID3_FrameID id, ID3_TextEnc encoding, const char16_t* wide, const char* narrow) {
  ID3_Frame frame(id);
  frame.GetField(ID3FN_TEXTENC)->Set(static_cast<uint32>(encoding));
  ID3_Field* text = frame.GetField(ID3FN_TEXT);
  text->SetEncoding(encoding);
  if (wide) {
    text->Set(Wide(wide));
  } else {
    text->Set(narrow);
  }
  tag.AddFrame(frame);
}

TEST(Id3libFind, FieldsWithoutTextOfTheSearchedKindDoNotMatchAndWideTextIsComparedAtItsLength) {
  ID3_Tag tag;
  AddText(tag, ID3FID_TITLE, ID3TE_UTF16, u"Title", nullptr);
  AddText(tag, ID3FID_LEADARTIST, ID3TE_ISO8859_1, nullptr, "Artist");
  // A wide field searched for narrow text, and a narrow one for wide text.
  EXPECT_EQ(tag.Find(ID3FID_TITLE, ID3FN_TEXT, "Title"), nullptr);
  EXPECT_EQ(tag.Find(ID3FID_LEADARTIST, ID3FN_TEXT, Wide(u"Artist")), nullptr);
  // Each found by text of its own kind.
  const ID3_Frame* title = tag.Find(ID3FID_TITLE, ID3FN_TEXT, Wide(u"Title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetID(), ID3FID_TITLE);
  EXPECT_NE(tag.Find(ID3FID_LEADARTIST, ID3FN_TEXT, "Artist"), nullptr);
  EXPECT_EQ(tag.Find(ID3FID_TITLE, ID3FN_TEXT, Wide(u"Titl")), nullptr);
}

// A version 2.2 tag of the given revision with a "CDM" frame of the given body between a title
// and an artist frame.
std::string CdmFile(char revision, const std::string& cdmBody) {
  const auto size3 = [](std::size_t n) {
    return std::string{static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n)};
  };
  std::string tag = V22Tag(std::string("TT2\0\0\x06\0Title", 12) + "CDM" + size3(cdmBody.size()) + cdmBody +
                           std::string("TP1\0\0\x07\0Artist", 13) + std::string(64, '\0'));
  tag[4] = revision;
  return tag + SilentAudio(6);
}

// zlib's compression of a version 2.2 title frame holding "Inner title" (18 bytes).
const std::string kCompressedTitle(
    "\x78\xDA\x0B\x09\x31\x62\x60\xE0\x61\xF0\xCC\xCB\x4B\x2D\x52\x28\xC9\x2C\xC9\x49\x05\x00\x28\x1E\x05\x25", 26);

TEST(Id3libCompressedDataMeta, Version22TagsWithTheFrameAreReadAndWrittenWithTheAudioIntact) {
  struct Case {
    char revision;
    std::string body;
    std::string title;  // what the title reads as
  };
  const std::string z("z");
  const Case cases[] = {
      // Version 2.2.1 unpacks the frames inside; the first title is still the outer one.
      {'\x01', z + std::string("\0\0\0\x12", 4) + kCompressedTitle, "Title"},
      {'\x00', z + std::string("\0\0\0\x12", 4) + kCompressedTitle, "Title"},
      {'\x01', z + std::string("\x01\0\0\0", 4) + kCompressedTitle, "Title"},  // claims 16 MB
      {'\x01', z + std::string("\0\0\0\x12", 4) + kCompressedTitle.substr(0, 12), "Title"},  // cut short
      {'\x01', z + std::string("\0\0\x10\0", 4) + "not zlib at all", "Title"},
      {'\x01', "x" + std::string("\0\0\0\x12", 4) + kCompressedTitle, "Title"},  // unknown method
      {'\x00', "zzzz", "Title"},
      {'\x01', "zzzz", "Title"},
      {'\x01', z, "Title"},
      {'\x01', "", "Title"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.revision) + ", " + std::to_string(c.body.size()));
    TempDir dir;
    const std::string path = dir.File("song.mp3");
    const std::string before = CdmFile(c.revision, c.body);
    WriteFileBytes(path, before);
    CTagFile file;
    file.LoadFile(path);
    EXPECT_EQ(file.GetInfo().Get(TagText::kTitle), c.title);
    EXPECT_EQ(file.GetInfo().Get(TagText::kArtist), "Artist");
    CTagProposal proposal = Proposal({"1", "New title", "New artist"});
    ASSERT_TRUE(file.WriteTag(proposal, true));
    EXPECT_EQ(file.GetInfo().Get(TagText::kTitle), "New title");
    EXPECT_EQ(SplitMp3(ReadFileBytes(path)).audio, SplitMp3(before).audio);
    EXPECT_EQ(FolderEntries(dir.path().string()), std::vector<std::string>{"song.mp3"});
  }
}

TEST(Id3libMp3Header, LayerIIIFrameSizesFollowTheMpegVersion) {
  struct Case {
    std::string header;
    std::size_t frameSize;
  };
  // MPEG-1 at 128 kbit/s and 44.1 kHz; MPEG-2 at 64 kbit/s and 22.05 kHz; MPEG-2.5 at 32 kbit/s and 8 kHz.
  for (const Case& c : {Case{"\xFF\xFB\x90\x64", 417}, Case{"\xFF\xF3\x80\x64", 208}, Case{"\xFF\xE3\x48\x64", 288}}) {
    std::string frame(c.frameSize, '\0');
    frame.replace(0, 4, c.header);
    std::string audio;
    for (int i = 0; i < 8; ++i) audio += frame;
    TempDir dir;
    const std::string path = dir.File("song.mp3");
    WriteFileBytes(path, V23Tag({TextFrame("TIT2", "Title")}, 32) + audio);
    ID3_Tag tag;
    tag.Link(path.c_str());
    const Mp3_Headerinfo* info = tag.GetMp3HeaderInfo();
    ASSERT_NE(info, nullptr) << c.frameSize;
    EXPECT_EQ(info->framesize, c.frameSize);
  }
}

}  // namespace
