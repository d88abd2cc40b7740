#include "covers/cover_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteFileBytes;

// The large picture counts from 1001 bytes on; a smaller one is the image server's stand-in.
TEST(ChooseCoverPicture, TheLargePictureAbove1000BytesElseTheMediumElseNone) {
  enum Shown { kLarge, kMedium, kPlaceholder };
  struct Case {
    int largeBytes;  // -1: no file
    int mediumBytes;
    Shown shown;
  };
  const Case cases[] = {
      {1001, 500, kLarge},  {1001, -1, kLarge},  {1000, 500, kMedium},     {999, 500, kMedium},
      {0, 500, kMedium},    {-1, 500, kMedium},  {-1, 0, kMedium},         {1000, -1, kPlaceholder},
      {-1, -1, kPlaceholder},
  };
  for (const Case& c : cases) {
    const TempDir folder;
    const std::string large = folder.File("B0CV010001_B.cv");
    const std::string medium = folder.File("B0CV010001.cv");
    if (c.largeBytes >= 0) WriteFileBytes(large, std::string(static_cast<size_t>(c.largeBytes), 'L'));
    if (c.mediumBytes >= 0) WriteFileBytes(medium, std::string(static_cast<size_t>(c.mediumBytes), 'M'));
    const std::string expected = c.shown == kLarge ? large : c.shown == kMedium ? medium : "";
    EXPECT_EQ(ChooseCoverPicture(large, medium), expected) << c.largeBytes << " / " << c.mediumBytes;
  }
}

TEST(ChooseCoverPicture, AFolderIsNoPicture) {
  const TempDir folder;
  const std::string large = folder.File("large");
  const std::string medium = folder.File("medium");
  std::filesystem::create_directory(large);
  std::filesystem::create_directory(medium);
  EXPECT_EQ(ChooseCoverPicture(large, medium), "");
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
