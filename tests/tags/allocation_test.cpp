// A file may declare buffers of gigabytes (a compressed frame's size), which an allocation
// can refuse. This program's allocator refuses anything over 256 MB, as a small address
// space would: such a file must read as one without tags instead of ending the program.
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

void* Allocate(std::size_t size) {
  if (size > g_largestRequest) g_largestRequest = size;
  if (size > kLargestAllocation) throw std::bad_alloc();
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
