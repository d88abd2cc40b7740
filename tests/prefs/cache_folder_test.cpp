#include "prefs/cache_folder.h"

#include <gtest/gtest.h>

TEST(CacheFolder, ThePatternIsTheProgramsFolderThenCacheAndAStar) {
  EXPECT_EQ(CachePattern("C:\\Program Files\\Corvantis\\corvantis.exe"), "C:\\Program Files\\Corvantis\\cache\\*");
  EXPECT_EQ(CachePattern("Z:\\corvantis.exe"), "Z:\\cache\\*");
  // Forward slashes are not folder separators here: only the last backslash counts.
  EXPECT_EQ(CachePattern("Z:\\tmp/x\\a/b.exe"), "Z:\\tmp/x\\cache\\*");
  // Longer than a platform path buffer: handed on whole, not cut.
  const std::string longFolder = "C:\\" + std::string(300, 'd');
  EXPECT_EQ(CachePattern(longFolder + "\\corvantis.exe"), longFolder + "\\cache\\*");
}

TEST(CacheFolder, AChosenFolderLosesItsLastBackslash) {
  EXPECT_EQ(WithoutTrailingBackslash("C:\\"), "C:");
  EXPECT_EQ(WithoutTrailingBackslash("C:\\Music\\"), "C:\\Music");
  EXPECT_EQ(WithoutTrailingBackslash("C:\\Music"), "C:\\Music");
  EXPECT_EQ(WithoutTrailingBackslash(""), "");
}
