// A file may declare buffers of gigabytes (a compressed frame's size), which an allocation
// can refuse. This program's allocator refuses anything over 256 MB, as a small address
// space would: such a file must read as one without tags instead of ending the program. And
// no file of a few bytes may make the library ask for more than a few kilobytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "tags/tag_file.h"
#include "tests/support/test_support.h"
#include "tests/tags/mp3_fixture.h"

namespace {

constexpr std::size_t kLargestAllocation = std::size_t{1} << 28;

// The largest size asked for since the last reset.
std::size_t g_largestRequest = 0;
// Lowered by a test where growing to the full limit would take minutes.
std::size_t g_allocationLimit = kLargestAllocation;

void* Allocate(std::size_t size) {
  if (size > g_largestRequest) g_largestRequest = size;
  if (size > g_allocationLimit) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// id3lib does not free the frame it was parsing when an allocation throws: a few hundred bytes
// per such file, the price of not ending the program.
extern "C" const char* __lsan_default_suppressions() { return "leak:parseFrames\n"; }
#endif

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace tagtest;

// A tag of both kinds of compressed frames whose inflated size is claimed beyond what zlib can
// inflate from the bytes stored (1032 to 1).
std::string FileClaiming(const std::string& claim, bool version22) {
  if (version22) {
    const std::string cdm = "z" + claim + "not zlib";
    return V22Tag(std::string("TT2\0\0\x06\0Title", 12) + "CDM" + std::string("\0\0", 2) +
                  static_cast<char>(cdm.size()) + cdm) +
           SilentAudio(4);
  }
  std::string bytes = V23Tag({V23Frame("TIT2", claim + "not zlib")}, 64) + SilentAudio(4);
  bytes[10 + 9] = '\x80';
  return bytes;
}

TEST(Allocation, NoFrameGetsABufferLargerThanItsBytesCanInflateTo) {
  const struct {
    std::string claim;
    bool version22;
  } cases[] = {
      {std::string("\xF0\0\0\0", 4), false},  // 3.75 GB
      {std::string("\0\x10\0\0", 4), false},  // 1 MB
      {std::string("\xF0\0\0\0", 4), true},
      {std::string("\x01\0\0\0", 4), true},  // 16 MB
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.claim) + (c.version22 ? " in 2.2" : " in 2.3"));
    const std::string bytes = FileClaiming(c.claim, c.version22);
    testing_support::TempDir dir;
    const std::string path = dir.File("a.mp3");
    testing_support::WriteFileBytes(path, bytes);
    g_largestRequest = 0;
    CTagFile file;
    file.LoadFile(path);
    EXPECT_LT(g_largestRequest, std::size_t{64} << 10);
  }
}

// The involved-people frame is a list of strings. In UTF-16 a lone byte at its end makes no
// character; it used to hold the reading in a loop that added empty names until memory ran out.
TEST(Allocation, AListOfNamesEndingInALoneByteIsReadToItsEnd) {
  const std::string people("\x01\xFF\xFE" "A\0" "\0\0" "B", 8);  // UTF-16: "A", an end, then "B" alone
  const std::string bytes =
      V23Tag({V23Frame("TIT2", std::string("\0Title", 6)), V23Frame("IPLS", people)}, 64) + SilentAudio(4);
  testing_support::TempDir dir;
  const std::string path = dir.File("a.mp3");
  testing_support::WriteFileBytes(path, bytes);
  g_largestRequest = 0;
  g_allocationLimit = std::size_t{1} << 20;
  CTagFile file;
  file.LoadFile(path);
  g_allocationLimit = kLargestAllocation;
  EXPECT_LT(g_largestRequest, std::size_t{64} << 10);
  ASSERT_TRUE(file.IsLoaded());
  EXPECT_EQ(file.GetInfo().Get(TagText::kTitle), "Title");
}

TEST(Allocation, AFrameClaimingGigabytesReadsAsNoTagAndIsNotWritten) {
  // A compressed title frame (flags 0x0080) that inflates, it says, to 3.75 GB.
  const std::string frame = V23Frame("TIT2", std::string("\xF0\0\0\0", 4) + "not zlib");
  std::string bytes = V23Tag({frame}, 64) + SilentAudio(4);
  bytes[10 + 9] = '\x80';
  testing_support::TempDir dir;
  const std::string path = dir.File("a.mp3");
  testing_support::WriteFileBytes(path, bytes);
  CTagFile file;
  file.LoadFile(path);
  ASSERT_TRUE(file.IsLoaded());
  EXPECT_EQ(file.GetInfo().Get(TagText::kTitle), "");
  CTagProposal proposal;
  proposal.Set(TagText::kTitle, "New");
  EXPECT_FALSE(file.WriteTag(proposal, false));
  EXPECT_EQ(testing_support::ReadFileBytes(path), bytes);
}

}  // namespace
