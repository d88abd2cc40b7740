/*
 * Checks the Albums page's sort helpers: CompareAlbums for each column in both argument orders,
 * TakeSortDescending's per-column direction bits, and CentredOrigin's rounding when a picture is
 * centred in a view.
 */
#include "albums/album_sort.h"

#include <gtest/gtest.h>

#include "albums/picture_layout.h"
#include "catalogue/album.h"

namespace {

void Fill(CAlbum& album, const std::string& title, const std::string& artist, int tracks, const std::string& date) {
  album.SetProductName(title);
  album.SetArtist(artist);
  for (int i = 0; i < tracks; ++i) album.AddTrack("t");
  album.SetReleaseDate(date);
}

// Only the sign of CompareAlbums is checked; Sign maps any result to -1, 0 or 1.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST(CompareAlbums, BytesForTextsNumbersForTracks) {
  struct Side {
    std::string title, artist;
    int tracks;
    std::string date;
  };
  // Titles compare byte by byte. "abbey" sorts after "Help" because 'a' (0x61) is above 'H'
  // (0x48), and a leading byte 0xC9 sorts after 'Z' (0x5A) only when bytes are read unsigned. The
  // year column compares 1965 with 1966, even though the first date's day and month are later.
  struct Case {
    const char* name;
    Side a, b;
    int column;
    int sign;
  } cases[] = {
      {"title", {"Abbey Road", "", 0, ""}, {"Help!", "", 0, ""}, kColumnTitle, -1},
      {"title is case-sensitive: upper case first", {"abbey", "", 0, ""}, {"Help", "", 0, ""}, kColumnTitle, 1},
      {"title bytes are unsigned", {"\xC9t\xE9", "", 0, ""}, {"Zoo", "", 0, ""}, kColumnTitle, 1},
      {"equal titles", {"Same", "", 0, ""}, {"Same", "", 0, ""}, kColumnTitle, 0},
      {"artist", {"", "Beatles", 0, ""}, {"", "Abba", 0, ""}, kColumnArtist, 1},
      {"tracks numerically: 9 before 10", {"", "", 9, ""}, {"", "", 10, ""}, kColumnTracks, -1},
      {"tracks: none sorts as 0", {"", "", 0, ""}, {"", "", 2, ""}, kColumnTracks, -1},
      {"year text", {"", "", 0, "1 May, 1969"}, {"", "", 0, "1965"}, kColumnYear, 1},
      {"year compares the year, not the date", {"", "", 0, "31 December, 1965"}, {"", "", 0, "1 January, 1966"},
       kColumnYear, -1},
  };
  for (const Case& c : cases) {
    CAlbum a, b;
    Fill(a, c.a.title, c.a.artist, c.a.tracks, c.a.date);
    Fill(b, c.b.title, c.b.artist, c.b.tracks, c.b.date);
    EXPECT_EQ(Sign(CompareAlbums(&a, &b, c.column)), c.sign) << c.name;
    // Swapping the arguments must flip the sign, so each case is checked both ways.
    EXPECT_EQ(Sign(CompareAlbums(&b, &a, c.column)), -c.sign) << c.name;
  }
  CAlbum a;
  // A null album sorts before a real one, and two nulls are equal.
  EXPECT_LT(CompareAlbums(nullptr, &a, kColumnTitle), 0);
  EXPECT_EQ(CompareAlbums(nullptr, nullptr, kColumnTracks), 0);
}

TEST(TakeSortDescending, EachColumnAlternatesAndRemembers) {
  std::uint32_t bits = 0;
  EXPECT_TRUE(TakeSortDescending(bits, kColumnYear));   // first click: descending
  EXPECT_FALSE(TakeSortDescending(bits, kColumnYear));  // second: ascending
  EXPECT_TRUE(TakeSortDescending(bits, kColumnTitle));  // another column keeps its own bit
  EXPECT_TRUE(TakeSortDescending(bits, kColumnYear));
  EXPECT_EQ(bits, (1u << kColumnYear) | (1u << kColumnTitle));
  // Columns outside 0 to 31 have no bit in the 32-bit word, so they answer ascending and leave the
  // bits as they were.
  EXPECT_FALSE(TakeSortDescending(bits, -1));
  EXPECT_FALSE(TakeSortDescending(bits, 32));
  EXPECT_EQ(bits, (1u << kColumnYear) | (1u << kColumnTitle));
}

TEST(CentredOrigin, TruncatesTowardZero) {
  struct Case {
    // The origin is (view - picture) / 2 truncated toward zero. For example, 135 - 140 = -5 gives
    // -2 rather than -3, so the odd pixel falls on the right.
    int view, picture, origin;
  } cases[] = {
      {140, 140, 0},   // same size
      {141, 140, 0},   // one spare pixel falls to the right
      {139, 140, 0},   // -1 / 2 is 0: the rightmost column is lost
      {145, 140, 2},   // 2 on the left, 3 on the right
      {135, 140, -2},  // 2 cut on the left, 3 on the right
      {130, 140, -5},  // 10 wider: 5 lost on each side
      {200, 130, 35},
  };
  for (const Case& c : cases) {
    // The other dimension is 100 on both sides, so the same table checks x and then y.
    EXPECT_EQ(CentredOrigin(c.view, 100, c.picture, 100).x, c.origin) << c.view << " " << c.picture;
    EXPECT_EQ(CentredOrigin(100, c.view, 100, c.picture).y, c.origin) << c.view << " " << c.picture;
  }
}

}  // namespace
