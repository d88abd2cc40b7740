/*
 * Checks how CTagFile loads and writes ID3 tags, using MP3 files built byte by byte in a temporary
 * folder. It covers reading the ten texts, writing a new tag in place or by moving the audio back,
 * and refusing writes that would harm a file. TagFileTest's Make writes bytes under song.mp3 in
 * the fixture's TempDir. ExpectCleanWrite follows each successful WriteTag and checks three
 * things: only that file remains, the audio part from SplitMp3 is unchanged, and a fresh load
 * reads what the writing object read back. CheckTagHeader and CleanUpLeftover are also tested on
 * their own. The FullDisk tests run only where a small disk is mounted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include "base/files.h"
#include "tags/file_ops.h"
#include "tags/tag_file.h"
#include "tests/support/test_support.h"
#include "tests/tags/mp3_fixture.h"
#include "tests/tags/tag_test_support.h"

namespace {

using namespace tagtest;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// These differ from every text FullFile holds, so each written value shows.
const std::vector<std::string> kNewTexts = {"3",         "New Title", "New Artist",        "New Album",   "1999",
                                            "Pop",       "New note",  "(c) New Copyright", "http://new/", "New Encoder"};

// Every frame of both versions, and a version 1 tag that differs from the version 2 texts.
std::string FullFile(std::size_t padding = 256) {
  // The version 1 texts differ from the version 2 ones, so a value shows which tag it came from.
  // The padding decides whether a new tag fits in place.
  return V23Tag({TextFrame("TRCK", "7"), TextFrame("TIT2", "Title"), TextFrame("TPE1", "Artist"),
                 TextFrame("TALB", "Album"), TextFrame("TYER", "2002"), TextFrame("TCON", "(17)Rock"),
                 CommentFrame("Comment"), TextFrame("TCOP", "Copyright"), UrlFrame("http://old/"),
                 TextFrame("TENC", "Encoder")},
                padding) +
         SilentAudio(20) + V1Tag("v1 title", "v1 artist", "v1 album", "1990", "v1 comment", 7, 17);
}

// The bytes with the leading tag's header claiming `size` bytes after it.
std::string WithTagSize(std::string bytes, std::size_t size) {
  // The four size bytes at offsets 6 to 9 carry seven bits each, the last byte lowest. For
  // example, 2048 gives 0, 0, 0x10, 0, since 0x10 * 128 = 2048, and bits above 28 are dropped.
  for (int i = 0; i < 4; ++i) bytes[9 - i] = static_cast<char>(size >> (7 * i) & 0x7F);
  return bytes;
}

class TagFileTest : public ::testing::Test {
 protected:
  // ExpectCleanWrite expects the default name song.mp3.
  std::string Make(const std::string& bytes, const std::string& name = "song.mp3") {
    const std::string path = dir_.File(name);
    WriteFileBytes(path, bytes);
    return path;
  }
  // The texts a fresh tag object reads from the file.
  static std::vector<std::string> FreshRead(const std::string& path) {
    // A new object is used so that nothing the writing object keeps in memory can stand in for the
    // file.
    CTagFile fresh;
    fresh.LoadFile(path);
    return Texts(fresh.GetInfo());
  }
  // The write left only the MP3 in the folder, with the audio untouched, and a fresh load reads
  // exactly the record the write read back.
  void ExpectCleanWrite(const CTagFile& file, const std::string& before) {
    EXPECT_EQ(FolderEntries(dir_.path().string()), std::vector<std::string>{"song.mp3"});
    EXPECT_EQ(SplitMp3(ReadFileBytes(file.GetPath())).audio, SplitMp3(before).audio);
    EXPECT_EQ(FreshRead(file.GetPath()), Texts(file.GetInfo()));
  }

  TempDir dir_;
};

TEST_F(TagFileTest, WithoutAFileNothingIsLoadedAndNothingIsWritten) {
  // A missing file, a folder and an empty path all count as no file.
  for (const std::string& path : {dir_.File("missing.mp3"), dir_.path().string(), std::string()}) {
    CTagFile file;
    file.LoadFile(path);
    EXPECT_FALSE(file.IsLoaded()) << path;
    // An unloaded object reports an empty path and ten empty texts, and a refused write leaves
    // them empty.
    EXPECT_EQ(file.GetPath(), "");
    EXPECT_EQ(Texts(file.GetInfo()), std::vector<std::string>(kTagTextCount));
    EXPECT_FALSE(file.WriteTag(Proposal(kNewTexts), false));
    EXPECT_EQ(Texts(file.GetInfo()), std::vector<std::string>(kTagTextCount));
  }
  // Not even a temporary file may be created by the refused writes.
  EXPECT_TRUE(FolderEntries(dir_.path().string()).empty());
}

TEST_F(TagFileTest, ReadsTheTenTextsInOrderWithTheGenreDecoded) {
  CTagFile file;
  file.LoadFile(Make(FullFile()));
  ASSERT_TRUE(file.IsLoaded());
  EXPECT_EQ(file.GetPath(), dir_.File("song.mp3"));
  EXPECT_EQ(Texts(file.GetInfo()), (std::vector<std::string>{"7", "Title", "Artist", "Album", "2002", "Rock",
                                                              "Comment", "Copyright", "http://old/", "Encoder"}));
  // Get gives the decoded genre, while GetFrameText gives the frame's raw text.
  EXPECT_EQ(file.GetInfo().GetFrameText(TagText::kGenre), "(17)Rock");
}

TEST_F(TagFileTest, AVersion1TagAloneGivesItsFields) {
  CTagFile file;
  file.LoadFile(Make(SilentAudio(4) + V1Tag("Title", "Artist", "Album", "1987", "A comment", 5, 40)));
  EXPECT_EQ(Texts(file.GetInfo()), (std::vector<std::string>{"5", "Title", "Artist", "Album", "1987", "Alt. Rock",
                                                              "A comment", "", "", ""}));
}

TEST_F(TagFileTest, ALongTextReadsAsItsFirst1023Characters) {
  std::string latin1(2000, 'a');
  std::u16string wide(2000, u'b');
  // Character i is 'a' + i % 26, so a cut at the wrong place changes the compared text.
  for (std::size_t i = 0; i < 2000; ++i) {
    latin1[i] = static_cast<char>('a' + i % 26);
    wide[i] = static_cast<char16_t>(u'A' + i % 26);
  }
  CTagFile file;
  file.LoadFile(Make(V23Tag({TextFrame("TIT2", latin1), Utf16TextFrame("TPE1", wide)}, 0) + SilentAudio(2)));
  // The Latin-1 frame and the converted UTF-16 frame are both cut to their first 1023 characters.
  EXPECT_EQ(file.GetInfo().Get(TagText::kTitle), latin1.substr(0, 1023));
  std::string artist;
  for (std::size_t i = 0; i < 1023; ++i) artist += static_cast<char>('A' + i % 26);
  EXPECT_EQ(file.GetInfo().Get(TagText::kArtist), artist);
}

TEST_F(TagFileTest, Utf16TextsAreReadInTheAnsiCodePage) {
  CTagFile file;
  file.LoadFile(Make(V23Tag({Utf16TextFrame("TIT2", u"Cr\u00FCe \u20AC"), Utf16TextFrame("TPE1", u"\u767D\u3044")}, 64) +
                     SilentAudio(2)));
  // In the single-byte code page expected here, ü is 0xFC and € is 0x80, and the two characters it
  // cannot hold each read as '?'.
  EXPECT_EQ(file.GetInfo().Get(TagText::kTitle), "Cr\xFC" "e \x80");
  EXPECT_EQ(file.GetInfo().Get(TagText::kArtist), "??");
}

TEST_F(TagFileTest, AFileWithoutTagsGetsEveryFrameInOnePass) {
  const std::string before = SilentAudio(30);
  CTagFile file;
  file.LoadFile(Make(before));
  ASSERT_TRUE(file.WriteTag(Proposal(kNewTexts), false));
  EXPECT_EQ(Texts(file.GetInfo()), kNewTexts);
  ExpectCleanWrite(file, before);
  const Mp3Parts parts = SplitMp3(ReadFileBytes(file.GetPath()));
  // The expected version 1 tag carries track 3 and genre value 255 for the text Pop, plus the five
  // texts it can hold.
  EXPECT_EQ(parts.v1, V1Tag("New Title", "New Artist", "New Album", "1999", "New note", 3, 255));
  // Only the frame ids are searched in the version 2 bytes.
  for (const char* id : {"TALB", "TPE1", "COMM", "TCON", "TIT2", "TRCK", "TYER", "TENC", "WXXX", "TCOP"}) {
    EXPECT_NE(parts.v2.find(id), std::string::npos) << id;
  }
}

TEST_F(TagFileTest, ATagThatFitsIsWrittenInPlaceWhateverItsPaddingAndABiggerOneMovesTheAudioIntact) {
  struct Case {
    std::size_t padding;
    std::size_t comment;  // length of the new comment
    bool fits;
  };
  // Padding of 256 bytes, 8 KB and 64 KB all leave room for an 8-character comment. A
  // 600-character comment does not fit in 256 bytes, so the audio must move.
  for (const Case& c : {Case{256, 8, true}, Case{8192, 8, true}, Case{64 * 1024, 8, true}, Case{256, 600, false}}) {
    SCOPED_TRACE(std::to_string(c.padding) + ", " + std::to_string(c.comment));
    const std::string before = FullFile(c.padding);
    CTagFile file;
    file.LoadFile(Make(before));
    CTagProposal proposal = Proposal(kNewTexts);
    proposal.Set(TagText::kComment, std::string(c.comment, 'c'));
    ASSERT_TRUE(file.WriteTag(proposal, false));
    EXPECT_EQ(Texts(file.GetInfo()), Texts(proposal));
    ExpectCleanWrite(file, before);
    const std::string after = ReadFileBytes(file.GetPath());
    if (c.fits) {
      // The old tag's size: the audio has not moved.
      EXPECT_EQ(after.size(), before.size());
      // Bytes 6 to 9 hold the tag size. Equal sizes and equal file lengths show the new tag reused
      // the old space, padding included, without shrinking it.
      EXPECT_EQ(after.substr(6, 4), before.substr(6, 4));
    } else {
      // The grown tag moves the audio back, and ExpectCleanWrite has already checked that the
      // audio bytes are unchanged.
      EXPECT_GT(after.size(), before.size());
    }
  }
}

TEST_F(TagFileTest, Version1OnlyLeavesTheThreeVersion2FramesButUpdatesBothTags) {
  const std::string before = FullFile();
  CTagFile file;
  file.LoadFile(Make(before));
  ASSERT_TRUE(file.WriteTag(Proposal(kNewTexts), true));
  EXPECT_EQ(Texts(file.GetInfo()), (std::vector<std::string>{"3", "New Title", "New Artist", "New Album", "1999",
                                                              "Pop", "New note", "Copyright", "http://old/",
                                                              "Encoder"}));
  ExpectCleanWrite(file, before);
  const Mp3Parts parts = SplitMp3(ReadFileBytes(file.GetPath()));
  // The version 1 title field starts at byte 3, after "TAG".
  EXPECT_EQ(parts.v1.substr(3, 9), "New Title");
  EXPECT_NE(parts.v2.find("New Title"), std::string::npos);
}

TEST_F(TagFileTest, EmptyProposalTextsAreWrittenAsEmptyFrames) {
  const std::string before = FullFile();
  CTagFile file;
  file.LoadFile(Make(before));
  // A default CTagProposal has every text empty, and the write clears all ten rather than keeping
  // the old ones.
  ASSERT_TRUE(file.WriteTag(CTagProposal(), false));
  EXPECT_EQ(Texts(file.GetInfo()), std::vector<std::string>(kTagTextCount));
  ExpectCleanWrite(file, before);
}

TEST_F(TagFileTest, Utf16FramesAreRewrittenAsReadableText) {
  const std::string before = V23Tag({Utf16TextFrame("TIT2", u"Old title"), Utf16TextFrame("TPE1", u"Old artist"),
                                     V23Frame("COMM", std::string("\x01" "eng\xFF\xFE" "d\0\0\0\xFF\xFEo\0l\0d\0", 19))},
                                    512) +
                             SilentAudio(8);
  CTagFile file;
  file.LoadFile(Make(before));
  EXPECT_EQ(file.GetInfo().Get(TagText::kTitle), "Old title");
  EXPECT_EQ(file.GetInfo().Get(TagText::kComment), "old");
  ASSERT_TRUE(file.WriteTag(Proposal(kNewTexts), false));
  EXPECT_EQ(Texts(file.GetInfo()), kNewTexts);
  ExpectCleanWrite(file, before);
  // The new title is found as the exact bytes TextFrame builds for plain text, so the rewritten
  // frame is no longer UTF-16.
  EXPECT_NE(SplitMp3(ReadFileBytes(file.GetPath())).v2.find(TextFrame("TIT2", "New Title")), std::string::npos);
}

TEST_F(TagFileTest, OfTwoFramesWithOneIdTheFirstIsReadAndWrittenAndAWrittenTextFrameKeepsNoTwin) {
  const std::string before = V23Tag({TextFrame("TPE1", ""), TextFrame("TIT2", "Title"), TextFrame("TPE1", "Second"),
                                     CommentFrame("first", "one"), CommentFrame("second", "two")},
                                    512) +
                             SilentAudio(4) + V1Tag("Title", "Second", "", "", "", 0, 255);
  CTagFile file;
  file.LoadFile(Make(before));
  // The first TPE1 wins even though it is empty, over both its twin and the version 1 artist.
  EXPECT_EQ(file.GetInfo().Get(TagText::kArtist), "");
  EXPECT_EQ(file.GetInfo().Get(TagText::kComment), "first");
  ASSERT_TRUE(file.WriteTag(Proposal(kNewTexts), false));
  EXPECT_EQ(file.GetInfo().Get(TagText::kArtist), "New Artist");
  ExpectCleanWrite(file, before);
  const Mp3Parts parts = SplitMp3(ReadFileBytes(file.GetPath()));
  // Writing the artist removes its twin, so Second is gone from the version 2 tag.
  EXPECT_EQ(parts.v2.find("Second"), std::string::npos);
  // The second comment is kept and stays behind the new first one.
  EXPECT_LT(parts.v2.find("New note"), parts.v2.find(CommentFrame("second", "two")));
  // The version 1 artist field starts at byte 33, after "TAG" and the 30-byte title.
  EXPECT_EQ(parts.v1.substr(33, 10), "New Artist");
}

TEST_F(TagFileTest, ALongCommentWrittenOverAVersion1CommentReadsBackWhole) {
  const std::string before = SilentAudio(6) + V1Tag("Title", "Artist", "Album", "1987", "short", 0, 17);
  CTagFile file;
  file.LoadFile(Make(before));
  EXPECT_EQ(file.GetInfo().Get(TagText::kComment), "short");
  CTagProposal proposal = Proposal(kNewTexts);
  proposal.Set(TagText::kComment, std::string(40, 'c'));
  ASSERT_TRUE(file.WriteTag(proposal, false));
  // Forty characters exceed the 30 of a version 1 comment, so the whole text must come from the
  // new version 2 tag.
  EXPECT_EQ(file.GetInfo().Get(TagText::kComment), std::string(40, 'c'));
  ExpectCleanWrite(file, before);
}

TEST_F(TagFileTest, Version22FramesWithoutAVersion23IdAreDroppedSoTheRestStaysReadable) {
  // "TST" (an iTunes sort frame) has no version 2.3 id.
  const std::string before = V22Tag(std::string("TT2\0\0\x06\0Title", 12) + std::string("TST\0\0\x05\0Sort", 11) +
                                    std::string("TP1\0\0\x07\0Artist", 13) + std::string(300, '\0')) +
                             SilentAudio(6);
  CTagFile file;
  file.LoadFile(Make(before));
  EXPECT_EQ(file.GetInfo().Get(TagText::kArtist), "Artist");
  ASSERT_TRUE(file.WriteTag(Proposal(kNewTexts), false));
  ExpectCleanWrite(file, before);
  EXPECT_EQ(Texts(file.GetInfo()), kNewTexts);
  // The TST frame is not carried into the written tag.
  EXPECT_EQ(SplitMp3(ReadFileBytes(file.GetPath())).v2.find("Sort"), std::string::npos);
}

TEST_F(TagFileTest, AFileThatCannotBeWrittenReportsFailure) {
  CTagFile file;
  file.LoadFile(Make(FullFile()));
  // A folder now stands where the file was: nothing can open it for writing, whatever the rights.
  std::filesystem::remove(file.GetPath());
  // GetPath still gives the old path, so the write aims at the folder.
  std::filesystem::create_directory(file.GetPath());
  EXPECT_FALSE(file.WriteTag(Proposal(kNewTexts), false));
  // The folder must stay, with no temporary file beside it.
  EXPECT_TRUE(std::filesystem::is_directory(file.GetPath()));
  EXPECT_EQ(FolderEntries(dir_.path().string()), std::vector<std::string>{"song.mp3"});
}

TEST_F(TagFileTest, AStaleTemporaryFileIsRemovedWithoutReplacingTheMp3) {
  const std::string before = FullFile();
  CTagFile file;
  file.LoadFile(Make(before));
  // This stale file carries the temporary suffix. The write must still succeed and remove it,
  // since ExpectCleanWrite allows only song.mp3.
  WriteFileBytes(file.GetPath() + ".XXXXXX", "stale");
  ASSERT_TRUE(file.WriteTag(Proposal(kNewTexts), false));
  ExpectCleanWrite(file, before);
  EXPECT_EQ(Texts(file.GetInfo()), kNewTexts);
}

TEST_F(TagFileTest, ALeftoverTakesTheMp3sPlaceOnlyWhenTheMp3IsGone) {
  struct Case {
    bool mp3;
    bool leftover;
    bool result;
    std::string after;
  };
  // With both files present, the MP3 wins and the result is false. A leftover alone takes the
  // MP3's path, and with only the MP3 or neither the call succeeds. In every case the leftover is
  // gone afterwards.
  for (const Case& c : {Case{true, true, false, "mp3"}, Case{false, true, true, "leftover"}, Case{true, false, true, "mp3"},
                        Case{false, false, true, ""}}) {
    TempDir dir;
    const std::string path = dir.File("a.mp3");
    if (c.mp3) WriteFileBytes(path, "mp3");
    if (c.leftover) WriteFileBytes(path + ".XXXXXX", "leftover");
    EXPECT_EQ(CleanUpLeftover(path), c.result);
    EXPECT_EQ(ReadFileBytes(path), c.after);
    EXPECT_FALSE(std::filesystem::exists(path + ".XXXXXX"));
  }
}

TEST(TagHeaderCheck, FindsTagsLongerThanTheFile) {
  // The size bytes 0, 0, 0x10, 0 claim 16 * 128 = 2048, but only 100 bytes follow. Adding 1948
  // zero bytes makes exactly 2048, which fits.
  const std::string lying = std::string("ID3\x03\0\0\0\0\x10\0", 10) + std::string(100, 'x');  // claims 2048
  struct Case {
    std::string bytes;
    bool fits;
  };
  // Flag byte 0x10 on the version 4 header needs ten bytes behind the empty body: without them the
  // tag does not fit, and with the block starting "3DI" it does. A cut header, no tag and an empty
  // stream all count as fitting.
  for (const Case& c : {Case{V22Tag(std::string("TT2\0\0\x03\0ab", 9)), true}, Case{lying, false},
                        Case{lying + std::string(1948, '\0'), true},
                        Case{std::string("ID3\x04\0\x10\0\0\0\0", 10), false},
                        Case{std::string("ID3\x04\0\x10\0\0\0\0", 10) + "3DI" + std::string(7, '\0'), true},
                        Case{"ID3\x02", true}, Case{SilentAudio(2), true}, Case{"", true}}) {
    std::istringstream in(c.bytes);
    EXPECT_EQ(CheckTagHeader(in).fitsFile, c.fits) << c.bytes.size();
  }
}

TEST(TagHeaderCheck, FindsAudioFramesInsideTheClaimedSize) {
  const std::string tag = V23Tag({TextFrame("TIT2", "Title")}, 100);
  const std::string audio = SilentAudio(5);
  // One frame header alone in the padding is not audio.
  const std::string loneHeader = V23Tag({TextFrame("TIT2", "Title"), std::string("\xFF\xFB\x90\x64", 4)}, 600);
  struct Case {
    std::string bytes;
    bool audioInside;
  };
  // tag.size() - 10 is the honest body size, so adding n claims n audio bytes. One byte or five
  // frames count as audio inside, but a claim 50 bytes short does not, and neither does one
  // reaching past the five frames and the file's end.
  for (const Case& c : {Case{tag + audio, false}, Case{WithTagSize(tag + audio, tag.size() - 10 + 1), true},
                        Case{WithTagSize(tag + audio, tag.size() - 10 + 5 * 417), true},
                        Case{WithTagSize(tag + audio, tag.size() - 10 - 50), false}, Case{loneHeader + audio, false},
                        Case{audio, false}, Case{WithTagSize(tag + audio, tag.size() - 10 + 6 * 417), false}}) {
    std::istringstream in(c.bytes);
    EXPECT_EQ(CheckTagHeader(in).audioInsideTag, c.audioInside) << c.bytes.size();
  }
}

TEST_F(TagFileTest, APathTooLongForTheTemporaryFilesNameIsNotWritten) {
  // Folders of 200 characters, then a name that makes the path exactly `length` long.
  const auto pathOfLength = [&](std::size_t length) {
    // Each 200-character folder adds 201 characters with its separator, and folders are added
    // while more than 230 remain.
    std::filesystem::path dir = dir_.path();
    while (length - dir.string().size() > 230) dir /= std::string(200, 'd');
    std::filesystem::create_directories(dir);
    // The name has length - dir - 5 letters, plus the separator and ".mp3". For example, a
    // 100-character dir and length 300 give 195 letters, and 100 + 1 + 195 + 4 = 300.
    return (dir / (std::string(length - dir.string().size() - 5, 'n') + ".mp3")).string();
  };
  // This is the longest path whose temporary name, the path plus kTemporarySuffix, stays within
  // MaxPathLength.
  const std::size_t longest = tagfiles::MaxPathLength() - std::strlen(kTemporarySuffix);
  const std::string before = SilentAudio(4);
  for (std::size_t length : {longest, longest + 1, longest + 2}) {
    const std::string path = pathOfLength(length);
    ASSERT_EQ(path.size(), length);
    WriteFileBytes(path, before);
    CTagFile file;
    file.LoadFile(path);
    ASSERT_TRUE(file.IsLoaded()) << length;
    // Only the longest path may be written, and one or two characters more must be refused.
    EXPECT_EQ(file.WriteTag(Proposal(kNewTexts), false), length == longest) << length;
    EXPECT_EQ(SplitMp3(ReadFileBytes(path)).audio, before) << length;
    // Exactly one entry means no temporary file was left.
    EXPECT_EQ(FolderEntries(std::filesystem::path(path).parent_path().string()).size(), 1u) << length;
    // Removing the file lets the next, longer path find its folder empty even when it lands in the
    // same one.
    std::filesystem::remove(path);
  }
}

TEST_F(TagFileTest, ATagClaimingMoreThanTheFileHoldsIsReadButNotWritten) {
  const std::string tag = V23Tag({TextFrame("TIT2", "Title")}, 100);
  std::string before = tag + SilentAudio(10);
  // Byte 8 has a weight of 128, so 0x7F adds 16256 to the claim, far more than the file holds.
  before[8] = 0x7F;  // the size now claims some 16 KB
  CTagFile file;
  file.LoadFile(Make(before));
  EXPECT_EQ(file.GetInfo().Get(TagText::kTitle), "Title");
  EXPECT_FALSE(file.WriteTag(Proposal(kNewTexts), false));
  EXPECT_EQ(ReadFileBytes(file.GetPath()), before);
  // A refused write leaves the shown texts as they were.
  EXPECT_EQ(file.GetInfo().Get(TagText::kTitle), "Title");
}

TEST_F(TagFileTest, ATagClaimingAudioFramesOfTheFileIsReadButNotWritten) {
  const std::string tag = V23Tag({TextFrame("TIT2", "Title")}, 100);
  const std::string honest = tag + SilentAudio(40) + V1Tag("Title", "", "", "", "", 0, 255);
  // Claims the first frame, three frames, and all but the last byte of the audio.
  for (std::size_t covered : {std::size_t{1}, std::size_t{3 * 417}, std::size_t{40 * 417 - 1}}) {
    SCOPED_TRACE(covered);
    // The header now claims covered bytes past the honest tag body, running into the audio.
    const std::string before = WithTagSize(honest, tag.size() - 10 + covered);
    CTagFile file;
    file.LoadFile(Make(before));
    EXPECT_EQ(file.GetInfo().Get(TagText::kTitle), "Title");
    EXPECT_FALSE(file.WriteTag(Proposal(kNewTexts), false));
    EXPECT_EQ(ReadFileBytes(file.GetPath()), before);
  }
}

}  // namespace

namespace {

TEST(TagHeaderCheck, TellsMpegAudioFromOtherFormats) {
  const std::string audio = SilentAudio(5);
  struct Case {
    std::string what;
    std::string bytes;
    bool mpeg;
  };
  // A tag alone and a frame header with enough bytes behind it count as MPEG. Other text, an empty
  // stream, a header with too few bytes behind it and other formats do not, even behind two tags.
  std::vector<Case> cases = {
      {"tag and audio", V23Tag({TextFrame("TIT2", "Title")}, 100) + audio, true},
      {"audio alone", audio, true},
      {"audio behind zero bytes", std::string(300, '\0') + audio, true},
      {"audio and a version 1 tag", audio + V1Tag("t", "a", "b", "1999", "", 1, 2), true},
      {"a tag alone", V23Tag({TextFrame("TIT2", "Title")}, 100), true},
      {"two stacked tags, then audio", V23Tag({TextFrame("TIT2", "A")}, 10) + V23Tag({}, 10) + audio, true},
      {"no audio", std::string(5000, 'x'), false},
      {"one frame at the start", std::string("\xFF\xFB\x90\x64", 4) + std::string(500, 'x'), true},
      {"a frame header cut short", std::string("\xFF\xFB\x90\x64", 4) + std::string(300, 'x'), false},
      {"empty", "", false},
  };
  for (const OtherAudio& other : OtherAudioFiles()) cases.push_back({other.kind, other.bytes, false});
  cases.push_back({"FLAC behind two stacked tags", V23Tag({}, 10) + V23Tag({}, 10) + OtherAudioFiles()[0].bytes, false});
  for (const Case& c : cases) {
    std::istringstream in(c.bytes);
    EXPECT_EQ(CheckTagHeader(in).mpegAudio, c.mpeg) << c.what;
  }
}

TEST_F(TagFileTest, FilesOfOtherAudioFormatsAreReadButNeitherWrittenNorReplaced) {
  for (const OtherAudio& other : OtherAudioFiles()) {
    SCOPED_TRACE(other.kind);
    // Each sample overwrites song.mp3, so the folder check still expects one entry.
    const std::string path = Make(other.bytes);
    CTagFile file;
    file.LoadFile(path);
    EXPECT_TRUE(file.IsLoaded());
    EXPECT_FALSE(file.IsMpegAudio());
    EXPECT_FALSE(file.WriteTag(Proposal(kNewTexts), false));
    EXPECT_EQ(ReadFileBytes(path), other.bytes);
    EXPECT_EQ(FolderEntries(dir_.path().string()), std::vector<std::string>{"song.mp3"});
  }
  // The tag in front of a FLAC file is still shown.
  CTagFile tagged;
  // The second sample carries a tag, and loading must still show its title.
  tagged.LoadFile(Make(OtherAudioFiles()[1].bytes));
  EXPECT_EQ(tagged.GetInfo().Get(TagText::kTitle), "Tagged FLAC");
}

// Repair owns ten texts; pictures, lyrics, user texts, the album artist, private frames, a
// comment in another language and the English ones behind the first are the user's.
TEST_F(TagFileTest, EveryFrameTheWriteDoesNotOwnComesOutByteForByte) {
  using namespace std::string_literals;
  // The s suffix keeps the embedded zero bytes in each std::string.
  const std::string picture = "\0image/jpeg\0\x03" "Front\0"s + "\xFF\xD8\xFF\xE0 jpeg bytes \xFF\xD9";
  // These eight frames, including two TXXX and two COMM frames, must come out byte for byte.
  const std::vector<std::string> theirs = {
      V23Frame("COMM", "\0deu\0Ein Kommentar"s),
      V23Frame("APIC", picture),
      V23Frame("USLT", "\0eng\0First line\r\nSecond line"s),
      V23Frame("TXXX", "\0replaygain_track_gain\0-6.20 dB"s),
      V23Frame("TXXX", "\x01\xFF\xFEM\0B\0\0\0\xFF\xFEx\0"s),
      TextFrame("TPE2", "Album Artist"),
      V23Frame("PRIV", "WM/MediaClassPrimaryID\0\xBC\x7D\x60\xD1\x23\xE3\xE2\x4B"s),
      V23Frame("COMM", "\0engiTunNORM\0 00000123 00000456"s),
  };
  // The comment the program owns stands behind one in German.
  std::vector<std::string> frames = {theirs[0], TextFrame("TIT2", "Old Title"), CommentFrame("Old note")};
  // The other seven follow the program's title and comment, so the owned frames sit among the
  // user's.
  frames.insert(frames.end(), theirs.begin() + 1, theirs.end());
  for (const std::size_t padding : {std::size_t{2000}, std::size_t{0}}) {  // in place, then grown
    SCOPED_TRACE(padding);
    const std::string before = V23Tag(frames, padding) + SilentAudio(10);
    CTagFile file;
    file.LoadFile(Make(before));
    EXPECT_EQ(file.GetInfo().Get(TagText::kComment), "Old note");
    ASSERT_TRUE(file.WriteTag(Proposal(kNewTexts), false));
    const std::string after = ReadFileBytes(file.GetPath());
    const std::vector<std::string> written = V23Frames(SplitMp3(after).v2);
    for (const std::string& frame : theirs) {
      // Each frame must appear exactly once, neither dropped, changed nor doubled.
      EXPECT_EQ(std::count(written.begin(), written.end(), frame), 1) << frame.substr(0, 4);
    }
    // The eight kept frames plus one per owned text leave room for nothing else, not even the old
    // title.
    EXPECT_EQ(written.size(), theirs.size() + kTagTextCount);
    EXPECT_EQ(file.GetInfo().Get(TagText::kComment), "New note");
    EXPECT_EQ(AudioStream(after), AudioStream(before));
    // The grown tag must replace the old one, not stand in front of it.
    EXPECT_EQ(LeadingTags(after), 1u);
    ExpectCleanWrite(file, before);
  }
}

}  // namespace

namespace {

TEST(FullDisk, ATagThatMustGrowLeavesTheFileAsItWasAndIsWrittenOnceThereIsRoom) {
  const std::string disk = SMALL_DISK;
  // The test runs only where the small-disk marker file exists on the disk named by SMALL_DISK.
  if (!files::IsRegularFile(disk + "/small-disk")) GTEST_SKIP() << "no small disk at " << disk << " (mounting it needs root)";
  const std::string path = disk + "/song.mp3", filler = disk + "/filler";
  // A version 1 tag only: the new version 2 tag grows the file, which is copied behind it.
  const std::string before = SilentAudio(300) + V1Tag("Title", "Artist", "Album", "1999", "", 1, 17);
  WriteFileBytes(path, before);
  // The filler takes up the remaining space, so the grown copy cannot be written.
  testing_support::FillDisk(filler);
  CTagFile file;
  file.LoadFile(path);
  EXPECT_FALSE(file.WriteTag(Proposal(kNewTexts), false));
  EXPECT_EQ(ReadFileBytes(path), before);
  // Exactly these three names show that no temporary file was left behind.
  EXPECT_EQ(FolderEntries(disk), (std::vector<std::string>{"filler", "small-disk", "song.mp3"}));
  EXPECT_EQ(file.GetInfo().Get(TagText::kTitle), "Title") << "the page shows what the file holds";

  // With room again the same tag object writes the tag, with nothing of the old one behind it.
  tagfiles::RemoveFile(filler);
  // The same object, after its failed write, must write once room is back.
  EXPECT_TRUE(file.WriteTag(Proposal(kNewTexts), false));
  const std::string after = ReadFileBytes(path);
  EXPECT_EQ(AudioStream(after), AudioStream(before));
  EXPECT_EQ(LeadingTags(after), 1u);
  EXPECT_EQ(Texts(file.GetInfo()), kNewTexts);
  // Removing the file leaves the disk with only its marker for the next test.
  tagfiles::RemoveFile(path);
}

}  // namespace

namespace {

// The picture makes a tag that had room for the texts grow: on a full disk neither the picture
// nor the texts reach the file, which stays as it was, and with room again both do.
TEST(FullDisk, AFrontCoverThatMakesTheTagGrowLeavesTheFileAsItWas) {
  const std::string disk = SMALL_DISK;
  if (!files::IsRegularFile(disk + "/small-disk")) GTEST_SKIP() << "no small disk at " << disk << " (mounting it needs root)";
  const std::string path = disk + "/song.mp3", filler = disk + "/filler";
  // The 1024 bytes of padding have room for the texts but not the cover.
  const std::string before = V23Tag({TextFrame("TIT2", "Title")}, 1024) + SilentAudio(300) +
                             V1Tag("Title", "Artist", "Album", "1999", "", 1, 17);
  // This is about 40 KB between two-byte markers, far more than the padding.
  const std::string cover = "\xFF\xD8" + std::string(40 * 1024, '\x5A') + "\xFF\xD9";
  WriteFileBytes(path, before);
  testing_support::FillDisk(filler);
  CTagFile file;
  file.LoadFile(path);
  // The third argument is the cover, and on the full disk neither it nor the texts may reach the
  // file.
  EXPECT_FALSE(file.WriteTag(Proposal(kNewTexts), false, cover));
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_EQ(FolderEntries(disk), (std::vector<std::string>{"filler", "small-disk", "song.mp3"}));
  EXPECT_EQ(file.GetInfo().Get(TagText::kTitle), "Title");

  tagfiles::RemoveFile(filler);
  EXPECT_TRUE(file.WriteTag(Proposal(kNewTexts), false, cover));
  CId3Tag written;
  written.Link(path);
  // The cover must read back unchanged.
  EXPECT_EQ(written.GetFrontCover(), cover);
  EXPECT_EQ(AudioStream(ReadFileBytes(path)), AudioStream(before));
  tagfiles::RemoveFile(path);
}

}  // namespace
