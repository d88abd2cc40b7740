#include "layout/albums_layout.h"

#include <gtest/gtest.h>

namespace layout {
namespace {

struct StretchCase {
  const char* name;
  int pageHeight;
  int extra;
  Rect tracks;
  Rect albums;
};

TEST(AlbumsLayout, FourFifthsToTheTrackListOneFifthToTheAlbumList) {
  // A page as a smaller dialog font lays it out: 474 pixels high.
  const AlbumsBase base{474, {3, 192, 447, 338}, {3, 341, 447, 487}};
  const StretchCase cases[] = {
      {"as laid out", 474, 0, {3, 192, 447, 338}, {3, 341, 447, 487}},
      {"100 taller", 574, 100, {3, 192, 447, 418}, {3, 421, 447, 587}},
      {"7 taller: 5 and 1, the rest dropped", 481, 7, {3, 192, 447, 343}, {3, 346, 447, 493}},
      {"4 taller: the album list keeps its height", 478, 4, {3, 192, 447, 341}, {3, 344, 447, 490}},
      {"7 lower: -5 and -1, toward zero", 467, -7, {3, 192, 447, 333}, {3, 336, 447, 481}},
  };
  for (const StretchCase& c : cases) {
    SCOPED_TRACE(c.name);
    const AlbumsLayout result = StretchAlbums(base, c.pageHeight);
    EXPECT_EQ(result.extraHeight, c.extra);
    EXPECT_EQ(result.tracks, c.tracks);
    EXPECT_EQ(result.albums, c.albums);
  }
}

TEST(AlbumsLayout, TheHistoricFontGivesTheFamiliarFigures) {
  const AlbumsBase base{488, {3, 192, 447, 338}, {3, 341, 447, 487}};
  const AlbumsLayout result = StretchAlbums(base, 588);
  EXPECT_EQ(result.tracks.Height(), 146 + 80);
  EXPECT_EQ(result.albums.top, 341 + 80);
  EXPECT_EQ(result.albums.Height(), 146 + 20);
}

// The main window starts taller by the stored extra height; measured against the page's own
// base, the page then reports the same extra height again instead of adding to it.
TEST(AlbumsLayout, AStoredExtraHeightComesBackUnchanged) {
  const AlbumsBase base{474, {3, 192, 447, 338}, {3, 341, 447, 487}};
  int stored = StretchAlbums(base, 474 + 100).extraHeight;
  for (int start = 0; start < 3; ++start) stored = StretchAlbums(base, base.pageHeight + stored).extraHeight;
  EXPECT_EQ(stored, 100);
}

}  // namespace
}  // namespace layout
