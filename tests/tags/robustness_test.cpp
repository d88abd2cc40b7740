// Corrupt input: cut, empty, garbage files and files whose sizes lie are loaded and written
// without taking the program down, and without leaving anything beside them.
#include <gtest/gtest.h>

#include <random>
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

// A patch that would run past the end leaves the bytes as they are, so a short file yields a plain
// copy of itself.
std::string WithBytes(std::string bytes, std::size_t at, const std::string& patch) {
  if (at + patch.size() <= bytes.size()) bytes.replace(at, patch.size(), patch);
  return bytes;
}

// The file cut short, and, for a file that starts with an ID3v2 header, with lying tag and
// frame sizes and with flags it does not live up to.
std::vector<std::string> Variants(const std::string& bytes) {
  std::vector<std::string> variants;
  const std::size_t n = bytes.size();
  // n - 129 drops a trailing 128-byte version 1 tag and one byte more. Below 129 bytes the
  // unsigned subtraction wraps to a huge value, so cut < n skips it, and an empty file gets no
  // cuts at all.
  for (std::size_t cut : {std::size_t{3}, std::size_t{6}, std::size_t{10}, std::size_t{11}, std::size_t{16}, n / 3, n / 2,
                          n - 129, n - 1}) {
    if (cut < n) variants.push_back(bytes.substr(0, cut));
  }
  if (n < 10 || bytes.compare(0, 3, "ID3") != 0) return variants;
  // This is the offset of the first frame's size field. After the 10-byte header, a version 2.2
  // frame id takes three bytes and later versions take four, and the patch below writes three or
  // four size bytes to match.
  const std::size_t frameSize = bytes[3] == 2 ? 13 : 14;
  for (const char* size : {"\0\0\0\0", "\0\0\0\x01", "\0\0\0\x7F", "\x7F\x7F\x7F\x7F", "\xFF\xFF\xFF\xFF", "\0\0\x10\0"}) {
    // Byte 6 starts the tag header's four size bytes. The explicit length keeps the zero bytes a C
    // string would stop at.
    variants.push_back(WithBytes(bytes, 6, std::string(size, 4)));
    variants.push_back(WithBytes(bytes, frameSize, std::string(size, bytes[3] == 2 ? 3 : 4)));
  }
  for (char flags : {'\x40', '\x80', '\x10', '\xFF'}) variants.push_back(WithBytes(bytes, 5, std::string(1, flags)));
  return variants;
}

// Named files to start from: two small tagged files, an empty one, garbage, and the shared
// MP3 test data.
std::vector<std::pair<std::string, std::string>> Sources() {
  std::vector<std::pair<std::string, std::string>> sources = {
      {"v2.3+v1", V23Tag({TextFrame("TIT2", "Title"), CommentFrame("Comment"), UrlFrame("http://x/")}, 64) +
                      SilentAudio(3) + V1Tag("Title", "Artist", "Album", "2001", "Comment", 2, 17)},
      {"v2.2", V22Tag(std::string("TT2\0\0\x06\0Title", 12) + std::string("COM\0\0\x05\0eng\0", 11)) + SilentAudio(3)},
      {"v2.2.1 CDM", [] {
         std::string tag = V22Tag(std::string("TT2\0\0\x06\0Title", 12) + std::string("CDM\0\0\x0E" "z\0\0\x01\0" "not zlib", 17));
         // Byte 4 of the ID3v2 header is the revision, which makes this the version 2.2.1 tag its
         // name gives.
         tag[4] = '\x01';
         return tag + SilentAudio(3);
       }()},
      {"empty", ""},
  };
  // The fixed seed gives the same garbage on every run, so a failure repeats.
  std::mt19937 random(20240);
  for (std::size_t length : {1, 10, 128, 700, 5000}) {
    std::string garbage(length, '\0');
    for (char& c : garbage) c = static_cast<char>(random());
    sources.emplace_back("garbage", garbage);
    sources.emplace_back("ID3 garbage", "ID3" + garbage);
  }
  // When the shared data is absent, this adds nothing, and the built sources still run.
  for (const std::string& path : SharedMp3Files()) sources.emplace_back(path, ReadFileBytes(path));
  return sources;
}

TEST(Robustness, CorruptFilesAreLoadedAndWrittenWithoutHarm) {
  CTagProposal proposal;
  proposal.Set(TagText::kTitle, "Title");
  proposal.Set(TagText::kComment, std::string(300, 'c'));
  int cases = 0;
  TempDir dir;
  const std::string path = dir.File("x.mp3");
  for (const auto& [name, source] : Sources()) {
    std::vector<std::string> variants = Variants(source);
    // The untouched source is tested too, after its variants.
    variants.push_back(source);
    for (std::size_t v = 0; v < variants.size(); ++v) {
      SCOPED_TRACE(name + ", variant " + std::to_string(v));
      const std::string& bytes = variants[v];
      ++cases;
      WriteFileBytes(path, bytes);
      CTagFile file;
      file.LoadFile(path);
      // Even an empty or garbage file must load. ASSERT stops at the first failing case, and
      // SCOPED_TRACE names it.
      ASSERT_TRUE(file.IsLoaded());
      for (const std::string& text : Texts(file.GetInfo())) ASSERT_LE(text.size(), 1023u);
      // A refused write must leave the file byte for byte as it was. An accepted one must read
      // back the same in a fresh object.
      if (file.WriteTag(proposal, false)) {
        CTagFile fresh;
        fresh.LoadFile(path);
        ASSERT_EQ(Texts(fresh.GetInfo()), Texts(file.GetInfo()));
      } else {
        ASSERT_EQ(ReadFileBytes(path), bytes);
      }
      // Either way, no temporary file may stay beside the MP3.
      ASSERT_EQ(FolderEntries(dir.path().string()), std::vector<std::string>{"x.mp3"});
    }
  }
  // This guards against the sources or variants shrinking until the loop proves little.
  EXPECT_GT(cases, 100);
}

TEST(Robustness, TextEncodingsBeyondTheKnownOnesReadAsLatin1AndAreWrittenSo) {
  // These are encoding bytes outside the known ones. The title must still read as plain text, and
  // the rewritten tag must read back.
  for (char encoding : {'\x04', '\x7F', '\xFE', '\xFF'}) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(encoding)));
    TempDir dir;
    const std::string path = dir.File("song.mp3");
    WriteFileBytes(path, V23Tag({V23Frame("TIT2", std::string(1, encoding) + "Title"), TextFrame("TPE1", "Artist")}, 64) +
                             SilentAudio(3));
    CTagFile file;
    file.LoadFile(path);
    EXPECT_EQ(file.GetInfo().Get(TagText::kTitle), "Title");
    EXPECT_EQ(file.GetInfo().Get(TagText::kArtist), "Artist");
    ASSERT_TRUE(file.WriteTag(Proposal({"1", "New title", "Artist"}), false));
    CTagFile written;
    written.LoadFile(path);
    EXPECT_EQ(written.GetInfo().Get(TagText::kTitle), "New title");
  }
}

}  // namespace
