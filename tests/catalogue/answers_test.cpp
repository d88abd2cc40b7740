// Real answers of the catalogue interface, read in place from the shared test data.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "catalogue/amazon_xml.h"
#include "tests/catalogue/reader_albums.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::SharedTestData;

// `REQUIRE_ANSWER` treats an empty path as absent shared data.
std::string Answer(const std::string& name) { return SharedTestData("catalogue-v3/" + name); }

// `GTEST_SKIP` returns from the test body. Inside a loop, one missing file therefore skips the
// rest of the test, not just that file.
#define REQUIRE_ANSWER(path, name)                                                   \
  const std::string path = Answer(name);                                             \
  if (path.empty()) GTEST_SKIP() << "shared test data absent: catalogue-v3/" << name

// One row per album of the answer; `tracks` and `reviews` are counts, and an empty text means the
// value reads "".
struct Expected {
  const char* asin;
  const char* title;
  const char* date;
  const char* year;
  const char* price;
  const char* genre;
  const char* rating;
  int tracks;
  int reviews;
};

// The Zwan artist search in answer order; the reader lists them last first.
const Expected kZwan[] = {
    {"B00007M84Q", "Mary Star of the Sea", "28 January, 2003", "2003", "$3.49 Used, $14.99 New", "Pop, Rock", "3.96", 14, 3},
    {"B000084HC0", "Honestly", "08 April, 2004", "2004", "$4.31 Used, $12.99 New", "Pop, Rock", "5", 3, 3},
    {"B00008K50F", "Honestly / Number of the Beast", "25 April, 2003", "2003", "$12.99", "Pop, Rock", "", 0, 0},
    {"B00009N1U9", "Lyric / Nobody Cept You / Autumn Leaves", "03 June, 2003", "2003", "$12.99", "Pop, Rock", "3.5", 3, 2},
    // No release date: the next record's is not taken.
    {"B000084T5E", "Mary Star of the Sea", "", "", "$236.49", "", "", 0, 0},
    {"B00008UVDM", "Honestly", "24 February, 2003", "2003", "$11.99", "", "", 3, 0},
};

// The answer is read from the real file. Row i is checked against `albums[5 - i]`, because the
// list holds the last record first.
TEST(CatalogueAnswersTest, MusicArtistSearch) {
  REQUIRE_ANSWER(path, "netamazon-music-artist-heavy-1.xml");
  CAmazonXml reader;
  reader.Reset("zwan");
  ASSERT_TRUE(reader.LoadAnswerFile(path));
  EXPECT_EQ(reader.GetTotalPages(), 1);
  const auto albums = Albums(reader);
  ASSERT_EQ(albums.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    const Expected& e = kZwan[i];
    const CAlbum& a = *albums[5 - i];
    SCOPED_TRACE(e.asin);
    EXPECT_EQ(a.GetAsin(), e.asin);
    // The `%26` escapes in the url stay as sent.
    EXPECT_EQ(a.GetDetailsUrl(), std::string("http://www.amazon.com/exec/obidos/ASIN/") + e.asin +
                                     "/webservices-20?dev-t=YOUR_AMZN_TOKEN%26camp=2025%26link_code=xm2");
    EXPECT_EQ(a.GetProductName(), e.title);
    EXPECT_EQ(a.GetArtist(), "Zwan");
    EXPECT_EQ(a.GetArtistKey(), "zwan");
    EXPECT_EQ(a.GetReleaseDate(), e.date);
    EXPECT_EQ(a.GetYear(), e.year);
    EXPECT_EQ(a.GetPrice(), e.price);
    EXPECT_EQ(a.GetGenre(), e.genre);
    EXPECT_EQ(a.GetRating(), e.rating);
    EXPECT_EQ(a.GetImageUrlMedium(), std::string("http://images.amazon.com/images/P/") + e.asin + ".01.MZZZZZZZ.jpg");
    EXPECT_EQ(a.GetImageUrlLarge(), std::string("http://images.amazon.com/images/P/") + e.asin + ".01.LZZZZZZZ.jpg");
    EXPECT_EQ(a.GetTrackCount(), e.tracks);
    EXPECT_EQ(a.GetReviewCount(), e.reviews);
  }

  // `albums[5]` is the first record of the answer.
  const CAlbum& mary = *albums[5];
  const std::vector<std::string> tracks = {
      "Lyric", "Settle Down", "Declarations Of Faith", "Honestly", "El Sol", "Of A Broken Heart", "Ride A Black Swan",
      "Heartsong", "Endless Summer", "Baby Let's Rock!", "Yeah!", "Desire", "Jesus,I / Mary Star Of The Sea",
      "Come With Me"};
  for (int i = 0; i < mary.GetTrackCount(); ++i) EXPECT_EQ(mary.GetTrack(i), tracks[static_cast<size_t>(i)]);
  EXPECT_EQ(mary.GetReviewSummary(0), "ZWAN are the 'it' band right now!");
  EXPECT_EQ(mary.GetReviewSummary(1), "Billy's Back!!!");
  EXPECT_EQ(mary.GetReviewSummary(2), "Zwan is pretty gay but....");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(mary.GetReviewRating(i), "5");
  // `rfind(prefix, 0) == 0` checks that the comment starts with that prefix.
  EXPECT_EQ(mary.GetReviewComment(0).rfind("In a world filled with \"American Idols\", pop divas", 0), 0u);
  // The two CR LF pairs come from an escaped paragraph tag in the comment.
  EXPECT_EQ(mary.GetReviewComment(2).rfind("(...)Either you take Zwan as it was or go f*** yourself.\r\n\r\nThis is", 0), 0u);

  // `albums[2]` is the fourth record, the one with two reviews.
  const CAlbum& lyric = *albums[2];
  EXPECT_EQ(lyric.GetTrack(1), "Nobody Cept You (Live)");
  EXPECT_EQ(lyric.GetReviewRating(0), "2");
  EXPECT_EQ(lyric.GetReviewRating(1), "5");
  EXPECT_EQ(lyric.GetReviewSummary(0), "meh.");
  EXPECT_EQ(lyric.GetReviewComment(1),
            "this single is great! lyric is a beautiful song that makes me feel so happy when i hear it... you must "
            "get it!!! you'll become a fan forever!!");
  // `albums[0]` is the last record of the answer.
  EXPECT_EQ(albums[0]->GetTrack(2), "Freedom Ain't What It Used To Be");
}

// This answer has no `TotalPages`, so the total is -1. Its prices and dates are kept in the
// store's own form.
TEST(CatalogueAnswersTest, GermanStoreAnswer) {
  REQUIRE_ANSWER(path, "netamazon-books-asin-heavy-de.xml");
  CAmazonXml reader;
  reader.Reset("schilli");
  ASSERT_TRUE(reader.LoadAnswerFile(path));
  EXPECT_EQ(reader.GetTotalPages(), -1);
  const auto albums = Albums(reader);
  ASSERT_EQ(albums.size(), 1u);
  const CAlbum& book = *albums[0];
  EXPECT_EQ(book.GetAsin(), "3827313783");
  EXPECT_EQ(book.GetProductName(), "Go To Perl 5 .");
  EXPECT_EQ(book.GetArtist(), "") << "a book has authors, no artist";
  EXPECT_EQ(book.GetReleaseDate(), "15. Juni 1998");
  EXPECT_EQ(book.GetYear(), "1998");
  EXPECT_EQ(book.GetPrice(), "EUR 10,00 Used, EUR 34,95 New");
  // Four browse names, the first two kept; umlauts arrive as single bytes.
  EXPECT_EQ(book.GetGenre(),
            "Kategorien - Computer & Internet - Programmierung - Programmiersprachen - Perl - Alle B\xFC" "cher, "
            "Kategorien - Computer & Internet - Programmierung - Programmiersprachen - Perl - F\xFCr Programmierer");
  ASSERT_EQ(book.GetReviewCount(), 3);
  EXPECT_EQ(book.GetReviewSummary(1), "Excellentes Buch auch f\xFCr Fortgeschrittene");
  EXPECT_EQ(book.GetReviewRating(2), "2");
}

// These error answers are accepted as read but yield a total of -1 and no album list.
TEST(CatalogueAnswersTest, ErrorAnswersGiveNoAlbum) {
  for (const char* name : {"netamazon-books-power-heavy-error-nomatch.xml", "netamazon-v2-asin-lite-error-invalid.xml",
                           "netamazon-v2-wishlist-lite-error-nomatch.xml"}) {
    REQUIRE_ANSWER(path, name);
    CAmazonXml reader;
    reader.Reset("x");
    EXPECT_TRUE(reader.LoadAnswerFile(path)) << name;
    EXPECT_EQ(reader.GetTotalPages(), -1) << name;
    EXPECT_EQ(reader.GetAlbumList(), nullptr) << name;
  }
}

// The reader answers -2 for this document three times, as for a page that is not XML. On the
// fourth load it parses the document and finds no records.
TEST(CatalogueAnswersTest, DocumentThatIsNotAnAnswerSpendsTheRetries) {
  REQUIRE_ANSWER(path, "soap3-AmazonWebServices.wsdl");
  CAmazonXml reader;
  reader.Reset("x");
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(reader.LoadAnswerFile(path));
    EXPECT_EQ(reader.GetTotalPages(), -2);
  }
  EXPECT_TRUE(reader.LoadAnswerFile(path));
  EXPECT_EQ(reader.GetTotalPages(), -1);
  EXPECT_EQ(reader.GetAlbumList(), nullptr);
}

struct AnswerCase {
  const char* name;
  int totalPages;
  // The expected number of albums read from the answer.
  size_t albums;  // the Details records of the answer
};

// Counts and totals as the answers carry them.
const AnswerCase kAnswers[] = {
    {"netamazon-music-artist-heavy-1.xml", 1, 6},
    {"netamazon-books-keyword-heavy-1.xml", 1, 6},
    {"netamazon-books-power-heavy-sorted.xml", 1, 6},
    {"netamazon-books-manufacturer-lite-page9.xml", 10, 10},
    {"netamazon-blended-heavy-books.xml", 71, 3},
    {"netamazon-textstream-heavy-1.xml", -1, 10},
    {"netamazon-v2-books-browse-heavy-1.xml", 1, 3},
    {"netamazon-v2-books-power-heavy-1.xml", 1, 2},
    {"netamazon-v2-music-upc-lite-1.xml", 1, 1},
    {"netamazon-v2-music-asin-lite-2artists.xml", -1, 1},
    {"netamazon-v2-wishlist-lite-10.xml", -1, 10},
    {"awskit-sample-electronics-heavy-10.xml", -1, 10},
    {"netamazon-seller-heavy-1.xml", -1, 0},
    {"netamazon-exchange-lite-1.xml", -1, 0},
    {"nukeamazon-2007-music-asin-lite-1.xml", -1, 1},
};

// Each answer is loaded by a fresh reader with a reset key.
TEST(CatalogueAnswersTest, AnswersGiveTheirRecordsAndTotal) {
  for (const AnswerCase& c : kAnswers) {
    REQUIRE_ANSWER(path, c.name);
    CAmazonXml reader;
    reader.Reset("k");
    ASSERT_TRUE(reader.LoadAnswerFile(path)) << c.name;
    EXPECT_EQ(reader.GetTotalPages(), c.totalPages) << c.name;
    EXPECT_EQ(Albums(reader).size(), c.albums) << c.name;
  }
}

// An empty name makes `Answer` return the folder itself. Files ending in .md are skipped.
TEST(CatalogueAnswersTest, EveryAnswerLoadsIntoOneSearch) {
  REQUIRE_ANSWER(folder, "");
  CAmazonXml reader;
  reader.Reset("all");
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".md") continue;
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    // All files go into one reader, so albums pile up, and each pass checks every album loaded so
    // far.
    EXPECT_TRUE(reader.LoadAnswerFile(entry.path().string()));
    for (const CAlbum* album : Albums(reader)) {
      EXPECT_EQ(album->GetArtistKey(), "all");
      // Values end before the next tag or quote.
      EXPECT_EQ(album->GetAsin().find('<'), std::string::npos);
      EXPECT_EQ(album->GetDetailsUrl().find('"'), std::string::npos);
      // A 0xC2 byte in the price would be a UTF-8 lead byte left unconverted.
      EXPECT_EQ(album->GetPrice().find('\xC2'), std::string::npos);
    }
  }
  // These floors guard against the folder silently shrinking or most answers yielding nothing.
  EXPECT_GT(files, 30u);
  EXPECT_GT(Albums(reader).size(), 100u);
}

}  // namespace
