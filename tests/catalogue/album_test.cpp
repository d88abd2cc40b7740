/*
 * Tests for CAlbum covering a new album's defaults, the price text built from our price and used
 * price, genres, the year taken from the release date, and track and review lists read by index.
 * They also check the cache paths of the two picture files, which stay one folder deep under
 * "cache" whatever artist key or ASIN arrives.
 */
#include "catalogue/album.h"

#include <gtest/gtest.h>

#include "base/files.h"
#include "catalogue/naming.h"

namespace {

// Builds the expected path with files::kPathSeparator, so the cases hold on either separator. An
// empty folder gives "cache", the separator and the file, with no subfolder.
std::string CachePath(const std::string& folder, const std::string& file) {
  std::string path = "cache";
  path += files::kPathSeparator;
  if (!folder.empty()) path += folder + files::kPathSeparator;
  return path + file;
}

TEST(AlbumTest, StartsEmptyWithUnmatchedScore) {
  CAlbum album;
  EXPECT_EQ(album.m_nScore, -1);
  EXPECT_EQ(album.m_nMatchedTrack, -1);
  EXPECT_EQ(album.GetTrackCount(), 0);
  EXPECT_EQ(album.GetReviewCount(), 0);
  EXPECT_EQ(album.GetPrice(), "");
  EXPECT_EQ(album.GetYear(), "");
}

struct PriceCase {
  const char* ourPrice;  // null: not sent
  const char* usedPrice;
  const char* expected;
};

TEST(AlbumTest, PriceFromOurAndUsedPrices) {
  // With both prices the used one comes first, as "X Used, Y New". A missing our price leaves that
  // slot empty, hence the two spaces. A used price that is not sent drops the "Used" part, and our
  // price is shown alone. Every 0xC2 byte is removed, so C2 C2 '1' C2 leaves just "1".
  const PriceCase cases[] = {
      {"$13.99", "$8.50", "$8.50 Used, $13.99 New"},
      {nullptr, "$8.50", "$8.50 Used,  New"},
      {"$13.99", nullptr, "$13.99"},
      // A pound sign encoded twice arrives as "Â£": the Â (0xC2) goes.
      {"\xC2\xA3" "9.99", "\xC2\xA3" "5.00", "\xA3" "5.00 Used, \xA3" "9.99 New"},
      {"\xC2\xC2" "1\xC2", nullptr, "1"},
  };
  for (const PriceCase& c : cases) {
    CAlbum album;
    if (c.ourPrice) album.SetOurPrice(c.ourPrice);
    if (c.usedPrice) album.SetUsedPrice(c.usedPrice);
    EXPECT_EQ(album.GetPrice(), c.expected) << (c.ourPrice ? c.ourPrice : "-") << " / " << (c.usedPrice ? c.usedPrice : "-");
  }
}

TEST(AlbumTest, GenresJoinedByComma) {
  CAlbum album;
  // Each further genre is appended after ", ".
  album.AddGenre("Rock");
  EXPECT_EQ(album.GetGenre(), "Rock");
  album.AddGenre("Pop");
  EXPECT_EQ(album.GetGenre(), "Rock, Pop");
}

TEST(AlbumTest, YearIsTheLastFourCharacters) {
  // The last four characters, or the whole text when it is shorter: "12 March, 2002" gives "2002",
  // "99" stays "99", and an empty date gives empty. The release date itself is kept unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"12 March, 2002", "2002"}, {"2002", "2002"}, {"Nov 2001", "2001"}, {"", ""}, {"99", "99"}};
  for (const auto& [date, year] : cases) {
    CAlbum album;
    album.SetReleaseDate(date);
    EXPECT_EQ(album.GetYear(), year) << date;
    EXPECT_EQ(album.GetReleaseDate(), date);
  }
}

TEST(AlbumTest, TracksAndReviewsKeepTheirOrder) {
  CAlbum album;
  for (const char* t : {"One", "Two", "Three"}) album.AddTrack(t);
  // Two rounds of rating, summary and comment give a review count of 2, each part read back by the
  // same index.
  album.AddReviewRating("5");
  album.AddReviewSummary("Great");
  album.AddReviewComment("Loved it");
  album.AddReviewRating("2");
  album.AddReviewSummary("Meh");
  album.AddReviewComment("Not for me");
  ASSERT_EQ(album.GetTrackCount(), 3);
  EXPECT_EQ(album.GetTrack(0), "One");
  EXPECT_EQ(album.GetTrack(2), "Three");
  ASSERT_EQ(album.GetReviewCount(), 2);
  EXPECT_EQ(album.GetReviewRating(1), "2");
  EXPECT_EQ(album.GetReviewSummary(1), "Meh");
  EXPECT_EQ(album.GetReviewComment(0), "Loved it");
}

TEST(AlbumTest, IndexOutsideTheListsGivesEmptyText) {
  CAlbum album;
  album.AddTrack("Only");
  album.AddReviewRating("4");
  album.AddReviewSummary("S");
  album.AddReviewComment("C");
  // -1, one past the end and far past the end all give empty text instead of failing.
  for (int index : {-1, 1, 1000}) {
    EXPECT_EQ(album.GetTrack(index), "") << index;
    EXPECT_EQ(album.GetReviewRating(index), "") << index;
    EXPECT_EQ(album.GetReviewSummary(index), "") << index;
    EXPECT_EQ(album.GetReviewComment(index), "") << index;
  }
}

struct PictureCase {
  const char* artistKey;
  const char* asin;
  std::string medium;
  std::string large;
};

TEST(AlbumTest, PictureFileNamesStayInTheCacheFolder) {
  // The medium picture is the ASIN plus ".cv" and the large one the ASIN plus "_B.cv", in a folder
  // named after the artist key's first character, or in no folder when the key is empty. '?' and
  // '*' also become '_'. "CON" becomes "_CON.cv" but the large "CON_B.cv" is left alone, while
  // "lpt9.x" gets the '_' in both names.
  const PictureCase cases[] = {
      {"beatles", "B000002UAU", CachePath("b", "B000002UAU.cv"), CachePath("b", "B000002UAU_B.cv")},
      {"", "B000002UAU", CachePath("", "B000002UAU.cv"), CachePath("", "B000002UAU_B.cv")},
      // Outside text never adds a folder level: separators and drive colons become '_'.
      {"beatles", "..\\..\\evil", CachePath("b", ".._.._evil.cv"), CachePath("b", ".._.._evil_B.cv")},
      {"beatles", "../x", CachePath("b", ".._x.cv"), CachePath("b", ".._x_B.cv")},
      {"/etc", "C:x", CachePath("_", "C_x.cv"), CachePath("_", "C_x_B.cv")},
      {"\\\\server", "a?b*", CachePath("_", "a_b_.cv"), CachePath("_", "a_b__B.cv")},
      // A Windows device name would open the device: it gets a leading '_'.
      {"nul", "CON", CachePath("n", "_CON.cv"), CachePath("n", "CON_B.cv")},
      {"beatles", "lpt9.x", CachePath("b", "_lpt9.x.cv"), CachePath("b", "_lpt9.x_B.cv")},
  };
  for (const PictureCase& c : cases) {
    CAlbum album;
    album.SetArtistKey(c.artistKey);
    album.SetAsin(c.asin);
    EXPECT_EQ(album.GetPictureFileName(), c.medium) << c.artistKey << " " << c.asin;
    EXPECT_EQ(album.GetLargePictureFileName(), c.large) << c.artistKey << " " << c.asin;
    EXPECT_EQ(album.GetAsin(), c.asin) << "the album keeps the ASIN as sent";
  }
}

}  // namespace
