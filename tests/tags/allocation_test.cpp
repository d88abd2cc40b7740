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

void* Allocate(std::size_t size) {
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
