// The MP3 files of the shared test data (real files from many taggers, several of them
// malformed on purpose), read in place and written as copies.
#include <gtest/gtest.h>
#include <id3/tag.h>

#include <fstream>
#include <vector>

#include "tags/tag_file.h"
#include "tests/support/test_support.h"
#include "tests/tags/mp3_fixture.h"
#include "tests/tags/tag_test_support.h"

namespace {

using namespace tagtest;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// What the tag writer must refuse: a file that is not MPEG audio, a tag header claiming more than
// the file holds or audio frames, and a file of which the library takes more for its tags than
// their headers claim, beyond zero padding.
bool IsRewritable(const std::string& path) {
  // CheckTagHeader reads its own stream. tagsEnd is where the header says the leading tags end,
  // and its three flags give the other refusals.
  std::ifstream in(path, std::ios::binary);
  const TagHeaderCheck check = CheckTagHeader(in);
  const ID3_Tag tag(path.c_str());
  const std::string bytes = ReadFileBytes(path);
  // GetPrependedBytes is how many leading bytes id3lib counts as tag, while claimed is the end the
  // header check reports.
  const std::size_t taken = tag.GetPrependedBytes(), claimed = static_cast<std::size_t>(check.tagsEnd);
  // Taking more only counts when a non-zero byte lies in the extra span. With claimed 100 and
  // taken 120, if bytes 100 to 119 are all zero, the first non-zero byte is at 120 or npos,
  // neither below 120, so the file stays rewritable.
  const bool takesMore = taken > claimed && bytes.find_first_not_of('\0', claimed) < taken;
  return check.mpegAudio && check.fitsFile && !check.audioInsideTag && !takesMore;
}

class RealFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files_ = SharedMp3Files();
    // Skipping in SetUp skips the test body, so missing data shows as skipped tests rather than as
    // passes over an empty list.
    if (files_.empty()) GTEST_SKIP() << "no shared MP3 test data";
  }
  std::vector<std::string> files_;
};

TEST_F(RealFilesTest, EveryFileReadsInPlaceAlikeTwice) {
  for (const std::string& path : files_) {
    SCOPED_TRACE(path);
    const std::string before = ReadFileBytes(path);
    CTagFile first;
    first.LoadFile(path);
    CTagFile second;
    second.LoadFile(path);
    EXPECT_TRUE(first.IsLoaded());
    // Two separate objects loading one path must agree, and no text may exceed 1023 characters,
    // whatever the file holds.
    EXPECT_EQ(Texts(first.GetInfo()), Texts(second.GetInfo()));
    for (const std::string& text : Texts(first.GetInfo())) EXPECT_LE(text.size(), 1023u);
    EXPECT_EQ(ReadFileBytes(path), before) << "reading changed the file";
  }
}

std::vector<std::string> FrameTexts(const CId3Tag& tag) {
  std::vector<std::string> texts;
  // The cast takes for granted that TagText's values run from zero up to kTagTextCount without
  // gaps.
  for (std::size_t i = 0; i < kTagTextCount; ++i) texts.push_back(tag.GetText(static_cast<TagText>(i)));
  return texts;
}

TEST_F(RealFilesTest, EveryFileReadsFromMemoryAsFromItsPathButCannotBeWritten) {
  for (const std::string& path : files_) {
    SCOPED_TRACE(path);
    CId3Tag linked;
    // Link reads the tag from the file at the path, and Read reads it from the bytes in memory.
    // Both must give the same texts.
    linked.Link(path);
    CId3Tag inMemory;
    inMemory.Read(ReadFileBytes(path));
    EXPECT_EQ(FrameTexts(inMemory), FrameTexts(linked));
    // A tag read from memory has no file behind it: the new title must not show, and neither
    // update may succeed.
    inMemory.SetText(TagText::kTitle, "Not written");
    EXPECT_EQ(inMemory.GetText(TagText::kTitle), linked.GetText(TagText::kTitle));
    EXPECT_FALSE(inMemory.UpdateV1());
    EXPECT_FALSE(inMemory.UpdateV2());
  }
}

TEST_F(RealFilesTest, EveryCopyTakesAWriteWithTheAudioUntouched) {
  // These are in the order Texts returns them, and a rewritable copy must read back exactly these.
  const std::vector<std::string> texts = {"4",         "Written Title", "Written Artist", "Written Album",
                                          "2004",      "Trip-Hop",      "Written note",   "(c) 2004",
                                          "http://x/", "Written Encoder"};
  const CTagProposal proposal = Proposal(texts);
  for (const std::string& source : files_) {
    SCOPED_TRACE(source);
    TempDir dir;
    const std::string path = dir.File("copy.mp3");
    const std::string before = ReadFileBytes(source);
    WriteFileBytes(path, before);
    CTagFile file;
    file.LoadFile(path);
    // A refused file must keep every byte, and every other file must take the write.
    if (!IsRewritable(path)) {
      EXPECT_FALSE(file.WriteTag(proposal, false));
      EXPECT_EQ(ReadFileBytes(path), before);
      continue;
    }
    EXPECT_TRUE(file.WriteTag(proposal, false));
    EXPECT_EQ(Texts(file.GetInfo()), texts);
    EXPECT_EQ(FolderEntries(dir.path().string()), std::vector<std::string>{"copy.mp3"});
    const std::string after = ReadFileBytes(path);
    // Only the audio is compared, because the tags around it are meant to change.
    EXPECT_EQ(AudioStream(after), AudioStream(before));
    EXPECT_EQ(LeadingTags(after), 1u) << "an old tag is left behind the new one";
    CTagFile fresh;
    fresh.LoadFile(path);
    EXPECT_EQ(Texts(fresh.GetInfo()), Texts(file.GetInfo()));
  }
}

}  // namespace
