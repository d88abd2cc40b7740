/*
 * Checks two choices the mini window depends on. ChooseMiniView picks the picture path, the label
 * and the label's visibility from whether an album was found and how large the cover file is.
 * MiniStartPosition picks the window's first place from a remembered left and top. Each test runs
 * a table of cases and compares every field.
 */
#include "app/mini_view.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace {

using Label = MiniView::Label;

TEST(MiniView, ShowsTheCoverOnlyWhenItsFileHoldsMoreThan1000Bytes) {
  testing_support::TempDir folder;
  struct Case {
    const char* name;
    int bytes;  // -1: no file
    bool hasAlbum;
    bool shown;
    const char* label;
    Label visibility;
  };
  // The threshold is exact: 1001 bytes shows the cover, while 1000, 0, a missing file or an empty
  // name keeps the placeholder with the label kept.
  const Case cases[] = {
      {"cover.cv", 1001, true, true, kMiniName, Label::kHide},
      {"cover.cv", 50000, true, true, kMiniName, Label::kHide},
      {"cover.cv", 1000, true, false, kMiniName, Label::kKeep},
      {"cover.cv", 0, true, false, kMiniName, Label::kKeep},
      {"cover.cv", -1, true, false, kMiniName, Label::kKeep},
      {"", -1, true, false, kMiniName, Label::kKeep},
      // Whatever the cache holds, a search that found nothing says so.
      {"cover.cv", 50000, false, false, kArtistNotFound, Label::kShow},
      {"", -1, false, false, kArtistNotFound, Label::kShow},
  };
  for (const Case& c : cases) {
    // An empty name yields an empty path, so the view is asked about no file at all.
    const std::string path = *c.name ? folder.File(c.name) : std::string();
    // The cover is removed first so that a file written for one row never reaches a later row that
    // expects none.
    std::filesystem::remove(folder.path() / "cover.cv");
    if (c.bytes >= 0) testing_support::WriteFileBytes(path, std::string(static_cast<size_t>(c.bytes), 'x'));
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.bytes) + (c.hasAlbum ? " album" : " no album"));
    const MiniView view = ChooseMiniView(c.hasAlbum, path);
    EXPECT_EQ(view.picture, c.shown ? path : std::string());
    EXPECT_EQ(view.label, c.label);
    EXPECT_EQ(view.visibility, c.visibility);
  }
}

TEST(MiniView, AFolderNamedLikeTheCoverShowsThePlaceholder) {
  testing_support::TempDir folder;
  // A directory at the cover's path exists but is no file, so the placeholder stays.
  std::filesystem::create_directory(folder.path() / "cover.cv");
  EXPECT_EQ(ChooseMiniView(true, folder.File("cover.cv")).picture, "");
}

TEST(MiniView, StartsAtTheRememberedPlaceUnlessACoordinateIsNegative) {
  struct Case {
    int left, top;
    ScreenPoint expected;
  };
  // Either coordinate below zero sends both back to (100, 100). Zero counts as a remembered place.
  const Case cases[] = {
      {0, 0, {0, 0}}, {640, 480, {640, 480}}, {-1, 300, {100, 100}}, {300, -1, {100, 100}}, {-32000, -32000, {100, 100}},
  };
  for (const Case& c : cases) {
    const ScreenPoint start = MiniStartPosition(c.left, c.top);
    EXPECT_EQ(start.x, c.expected.x) << c.left << "," << c.top;
    EXPECT_EQ(start.y, c.expected.y) << c.left << "," << c.top;
  }
}

}  // namespace
