/*
 * Checks the path helpers that name the cache folder beside the program and strip a chosen
 * folder's last backslash. It then checks ClearCacheOutcome against real folders: each case builds
 * its own leftover in a fresh TempDir and compares the returned text with the expected constant.
 */
#include "prefs/cache_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "tests/support/test_support.h"

TEST(CacheFolder, ThePatternIsTheProgramsFolderThenCacheAndAStar) {
  EXPECT_EQ(CacheFolder("C:\\Program Files\\Corvantis\\corvantis.exe"), "C:\\Program Files\\Corvantis\\cache");
  EXPECT_EQ(CachePattern("C:\\Program Files\\Corvantis\\corvantis.exe"), "C:\\Program Files\\Corvantis\\cache\\*");
  // At a drive root, the program's folder keeps its backslash: Z:\corvantis.exe gives Z:\cache\*.
  EXPECT_EQ(CachePattern("Z:\\corvantis.exe"), "Z:\\cache\\*");
  // Forward slashes are not folder separators here: only the last backslash counts.
  EXPECT_EQ(CachePattern("Z:\\tmp/x\\a/b.exe"), "Z:\\tmp/x\\cache\\*");
  // Longer than a platform path buffer: handed on whole, not cut.
  const std::string longFolder = "C:\\" + std::string(300, 'd');
  EXPECT_EQ(CachePattern(longFolder + "\\corvantis.exe"), longFolder + "\\cache\\*");
}

TEST(CacheFolder, AChosenFolderLosesItsLastBackslash) {
  // Even a drive root loses its backslash, leaving C:.
  EXPECT_EQ(WithoutTrailingBackslash("C:\\"), "C:");
  EXPECT_EQ(WithoutTrailingBackslash("C:\\Music\\"), "C:\\Music");
  EXPECT_EQ(WithoutTrailingBackslash("C:\\Music"), "C:\\Music");
  EXPECT_EQ(WithoutTrailingBackslash(""), "");
}

TEST(CacheFolder, ClearCacheSaysClearedOnlyWhenNothingIsLeftInTheFolder) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> leave;
    const char* outcome;
  };
  const Case cases[] = {
      {"no cache folder", [](const fs::path&) {}, kCacheCleared},
      {"an empty folder", [](const fs::path& cache) { fs::create_directory(cache); }, kCacheCleared},
      {"a file left",
       [](const fs::path& cache) {
         fs::create_directory(cache);
         testing_support::WriteFileBytes((cache / "beatles.cv").string(), "answer");
       },
       kCacheNotCleared},
      {"an empty sub-folder left", [](const fs::path& cache) { fs::create_directories(cache / "b"); },
       kCacheNotCleared},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    const fs::path cache = dir.path() / "cache";
    c.leave(cache);
    // STREQ compares the texts, not the pointers.
    EXPECT_STREQ(ClearCacheOutcome(cache.string()), c.outcome);
  }
}
