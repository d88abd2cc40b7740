/*
 * Checks the age rules of the picture cache. ForgetPicture empties a cover but does not make an
 * already empty one newer. IsPictureToFetch asks for a cover only when no file is there, or when
 * an empty one is older than kRefusedPictureSeconds. A file's age is set by moving its last write
 * time back, so no test has to wait.
 */
#include "catalogue/picture_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Sets the file's last write to that many seconds ago.
void Age(const std::string& path, long long seconds) {
  // Uses the file clock's own now, so the age matches what the code under test reads from the same
  // clock.
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
}

TEST(ForgetPicture, EmptiesTheFileAndLeavesAnEmptyOneAsOldAsItWas) {
  const TempDir folder;
  const std::string cover = folder.File("B0CV010001.cv");
  WriteFileBytes(cover, std::string(5000, 'p'));
  // Three periods old, so only ForgetPicture renewing the write time can explain the "emptied just
  // now" result that follows.
  Age(cover, 3 * kRefusedPictureSeconds);
  ForgetPicture(cover);
  ASSERT_TRUE(fs::exists(cover));
  EXPECT_EQ(fs::file_size(cover), 0u);
  EXPECT_FALSE(IsPictureToFetch(cover)) << "emptied just now";

  // The file is already empty here. Forgetting it a second time keeps its two-period age, so it
  // becomes fetchable.
  Age(cover, 2 * kRefusedPictureSeconds);
  ForgetPicture(cover);
  EXPECT_TRUE(IsPictureToFetch(cover)) << "forgetting it again does not make it young";

  // Forgetting a file that is not there must not create it.
  ForgetPicture(folder.File("missing.cv"));
  EXPECT_FALSE(fs::exists(folder.File("missing.cv")));
}

// A file that holds bytes is never fetched, however old. An empty one is fetched only past the
// period: 60 seconds short of it is refused and 60 seconds beyond it is fetched.
TEST(IsPictureToFetch, NoneThereOrAnEmptyOneADayOld) {
  const struct {
    const char* what;
    int bytes;  // -1: no file
    long long age;
    bool fetch;
  } cases[] = {
      {"none there", -1, 0, true},
      {"a picture", 5000, 0, false},
      {"an old picture", 5000, 10 * kRefusedPictureSeconds, false},
      {"emptied just now", 0, 0, false},
      {"emptied an hour ago", 0, 3600, false},
      {"emptied a minute short of a day", 0, kRefusedPictureSeconds - 60, false},
      {"emptied a day and a minute ago", 0, kRefusedPictureSeconds + 60, true},
  };
  for (const auto& c : cases) {
    const TempDir folder;
    const std::string cover = folder.File("B0CV010001_B.cv");
    // A byte count of -1 leaves the file absent, so the age does not apply.
    if (c.bytes >= 0) {
      WriteFileBytes(cover, std::string(static_cast<size_t>(c.bytes), 'p'));
      Age(cover, c.age);
    }
    EXPECT_EQ(IsPictureToFetch(cover), c.fetch) << c.what;
  }
}

}  // namespace
