#include "covers/cover_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// A PNG header of a 600-pixel cover padded to the size asked for, or that many bytes of an
// error page: whether it decodes is the test's `show` to say.
std::string Picture(size_t bytes) {
  std::string png("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\x02\x58\0\0\x02\x58\x08\x02\0\0\0", 29);
  return bytes > png.size() ? png + std::string(bytes - png.size(), 'p') : png.substr(0, bytes);
}

// The large picture counts from 1001 bytes on; a smaller one is the image server's stand-in.
// One that does not show gives way to the medium one, and one that does not show is emptied.
TEST(ShowCoverPicture, TheLargePictureAbove1000BytesElseTheMediumElseThePlaceholder) {
  enum Shown { kLarge, kMedium, kPlaceholder };
  struct Case {
    int largeBytes;  // -1: no file
    bool largeShows;
    int mediumBytes;
    bool mediumShows;
    Shown shown;
    std::vector<std::string> tried;  // "L", "M", "" (the placeholder)
  };
  const Case cases[] = {
      {1001, true, 500, true, kLarge, {"L"}},
      {1001, true, -1, true, kLarge, {"L"}},
      {1000, true, 500, true, kMedium, {"M"}},
      {999, true, 500, true, kMedium, {"M"}},
      {0, true, 500, true, kMedium, {"M"}},
      {-1, true, 500, true, kMedium, {"M"}},
      {-1, true, 0, true, kMedium, {"M"}},
      {1000, true, -1, true, kPlaceholder, {""}},
      {-1, true, -1, true, kPlaceholder, {""}},
      // The case: a large file that does not decode, the medium picture is there.
      {5000, false, 3000, true, kMedium, {"L", "M"}},
      // Neither decodes: the medium picture's own failure shows the placeholder.
      {5000, false, 3000, false, kPlaceholder, {"L", "M"}},
      {-1, true, 3000, false, kPlaceholder, {"M"}},
      {5000, false, -1, true, kPlaceholder, {"L", ""}},
  };
  for (const Case& c : cases) {
    const TempDir folder;
    const std::string large = folder.File("B0CV010001_B.cv");
    const std::string medium = folder.File("B0CV010001.cv");
    if (c.largeBytes >= 0) WriteFileBytes(large, Picture(static_cast<size_t>(c.largeBytes)));
    if (c.mediumBytes >= 0) WriteFileBytes(medium, Picture(static_cast<size_t>(c.mediumBytes)));
    std::vector<std::string> tried;
    const std::string shown = ShowCoverPicture(large, medium, [&](const std::string& path) {
      tried.push_back(path == large ? "L" : path == medium ? "M" : path);
      return path == large ? c.largeShows : path == medium ? c.mediumShows : true;
    });
    const std::string expected = c.shown == kLarge ? large : c.shown == kMedium ? medium : "";
    const std::string what = std::to_string(c.largeBytes) + " / " + std::to_string(c.mediumBytes);
    EXPECT_EQ(shown, expected) << what;
    EXPECT_EQ(tried, c.tried) << what;
    // What did not show is emptied; everything else is left as it was.
    if (c.largeBytes >= 0) {
      const bool forgotten = !c.largeShows && c.largeBytes > 1000;
      EXPECT_EQ(ReadFileBytes(large).size(), forgotten ? 0u : static_cast<size_t>(c.largeBytes)) << what;
    }
    if (c.mediumBytes >= 0) {
      const bool forgotten = !c.mediumShows && c.shown != kLarge;
      EXPECT_EQ(ReadFileBytes(medium).size(), forgotten ? 0u : static_cast<size_t>(c.mediumBytes)) << what;
    }
  }
}

TEST(ShowCoverPicture, AFolderIsNoPicture) {
  const TempDir folder;
  const std::string large = folder.File("large");
  const std::string medium = folder.File("medium");
  std::filesystem::create_directory(large);
  std::filesystem::create_directory(medium);
  std::vector<std::string> tried;
  EXPECT_EQ(ShowCoverPicture(large, medium, [&](const std::string& path) { return tried.push_back(path), true; }), "");
  EXPECT_EQ(tried, std::vector<std::string>{""});
}

// Only a picture is saved: not the image server's placeholder, not an error page, not a picture
// larger than any cover, not one that does not decode. Then nothing is written and the file
// already there stays as it was.
TEST(SaveCoverPicture, OnlyAPictureThatDecodesAndIsNoPlaceholderIsWritten) {
  std::string huge = Picture(5000);
  huge.replace(16, 8, std::string("\0\0\x4E\x20\0\0\x4E\x20", 8));  // 20,000 x 20,000
  const struct {
    const char* what;
    std::string large;  // "" : no file
    bool decodes;
    bool saved;
  } cases[] = {
      {"a cover", Picture(5000), true, true},
      {"1001 bytes", Picture(1001), true, true},
      {"the placeholder's size", Picture(1000), true, false},
      {"an error page", "<html><body>404 Not Found</body></html>" + std::string(2000, ' '), true, false},
      {"20,000 pixels a side", huge, true, false},
      {"does not decode", Picture(5000), false, false},
      {"no large picture", "", true, false},
  };
  for (const auto& c : cases) {
    const TempDir folder;
    const std::string large = folder.File("B0CV010001_B.cv");
    const std::string target = folder.File("Air - Moon Safari.jpg");
    if (!c.large.empty()) WriteFileBytes(large, c.large);
    WriteFileBytes(target, "an older cover");
    EXPECT_EQ(SaveCoverPicture(large, target, [&](const std::string&) { return c.decodes; }), c.saved) << c.what;
    EXPECT_EQ(ReadFileBytes(target), c.saved ? c.large : "an older cover") << c.what;
    EXPECT_FALSE(std::filesystem::exists(target + ".tmp")) << c.what;
  }
}

// The copy cannot be written: the file already there stays whole.
TEST(SaveCoverPicture, AFailedWriteLeavesTheOldFileWhole) {
  const TempDir folder;
  const std::string large = folder.File("B0CV010001_B.cv");
  const std::string target = folder.File("Air - Moon Safari.jpg");
  WriteFileBytes(large, Picture(5000));
  WriteFileBytes(target, "an older cover");
  std::filesystem::create_directory(target + ".tmp");
  EXPECT_FALSE(SaveCoverPicture(large, target, [](const std::string&) { return true; }));
  EXPECT_EQ(ReadFileBytes(target), "an older cover");
  const std::string inMissingFolder = (folder.path() / "missing" / "x.jpg").string();
  EXPECT_FALSE(SaveCoverPicture(large, inMissingFolder, [](const std::string&) { return true; }));
}

TEST(CoverSavePath, TheFolderAsItIsThenArtistDashTitle) {
  struct Case {
    const char* folder;
    const char* artist;
    const char* title;
    const char* path;
  };
  const Case cases[] = {
      {"D:\\Covers", "Air", "Moon Safari", "D:\\Covers\\Air - Moon Safari.jpg"},
      // The default folder keeps its separator: two in a row, which the file system takes.
      {"c:\\", "Air", "Moon Safari", "c:\\\\Air - Moon Safari.jpg"},
      {"C:\\Covers", "Bj\xF6rk", "Medulla", "C:\\Covers\\Bj\xF6rk - Medulla.jpg"},
      {"C:\\Covers", "Guns N' Roses", "Live Era '87-'93", "C:\\Covers\\Guns N' Roses - Live Era '87-'93.jpg"},
      // Dots alone name nothing outside the folder.
      {"C:\\Covers", "Dots", "...", "C:\\Covers\\Dots - ....jpg"},
      {"C:\\Covers", "", "", "C:\\Covers\\ - .jpg"},
  };
  for (const Case& c : cases) EXPECT_EQ(CoverSavePath(c.folder, c.artist, c.title), c.path) << c.title;
}

// Such a name would be cut into folders, a drive, a stream or a device by the file system, or
// refused by it: the copy is not tried at all.
TEST(CoverSavePath, ANameTheFileSystemWouldNotTakeAsOneFileIsRefused) {
  struct Case {
    const char* artist;
    const char* title;
  };
  const Case cases[] = {
      {"AC/DC", "Back in Black"},
      {"Quillon Marsh", "..\\..\\..\\Beyond the Fence"},
      {"Quillon Marsh", "../../Beyond the Fence"},
      {"Air", "C:\\Windows\\Moon Safari"},
      {"Air", "Moon: Safari"},
      {"Guns N' Roses", "The Spaghetti Incident?"},
      {"Pink Floyd", "P*U*L*S*E"},
      {"Air", "\"Moon\""},
      {"Air", "<Moon>"},
      {"Air", "Moon | Safari"},
      {"Air", "Moon\tSafari"},
      {"Air", "Moon\nSafari"},
      {"Air", "Moon\x01"},
  };
  for (const Case& c : cases) EXPECT_EQ(CoverSavePath("C:\\Covers", c.artist, c.title), "") << c.artist << " " << c.title;
}

TEST(IsSavableCoverName, DeviceNamesAreRefusedWithAnyExtension) {
  struct Case {
    const char* name;
    bool savable;
  };
  const Case cases[] = {
      {"NUL.jpg", false}, {"con.jpg", false}, {"Com1.x.jpg", false}, {"lpt9.jpg", false},
      {"aux.jpg", false}, {"prn.jpg", false},  {"com0.jpg", true},    {"NUL - Moon.jpg", true},
      {"console.jpg", true}, {"Air - Moon Safari.jpg", true},
      // Bytes above 127 are letters of the ANSI code page.
      {"Mot\xF6rhead - Ace of Spades.jpg", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSavableCoverName(c.name), c.savable) << c.name;
}

}  // namespace
