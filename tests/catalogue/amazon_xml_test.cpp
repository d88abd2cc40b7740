/*
 * Unit tests of `CAmazonXml` that build small answer pages from `kXmlHead`, `Page` and `Record`,
 * load them with `LoadAnswer` or `LoadAnswerFile`, and check the resulting albums and page total.
 * `Albums` gives the list in its stored order, where the most recently read record comes first.
 * The cases pin down the reader's rules: values taken verbatim, a scan that only moves forward,
 * required elements borrowed from later records, and pages stacked at the head. They also cover
 * the retry budget for answers that are not XML and the bounds on records, tracks and file bytes.
 */
#include "catalogue/amazon_xml.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "catalogue/answer_limits.h"
#include "tests/catalogue/reader_albums.h"
#include "tests/support/test_support.h"

namespace {

// The declaration and the root start tag, without the end tag. The tests that need a cut answer
// build on it directly.
const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProductInfo>";

// An empty `totalPages` leaves out the `TotalPages` element, which the reader then reports as -1.
std::string Page(const std::string& records, const std::string& totalPages = "1") {
  std::string page = kXmlHead;
  if (!totalPages.empty()) page += "<TotalPages>" + totalPages + "</TotalPages>";
  return page + records + "</ProductInfo>";
}

// A record with the three required elements; `rest` follows the artist.
std::string Record(const std::string& asin, const std::string& rest = "") {
  return "<Details url=\"http://store/" + asin + "\"><Asin>" + asin + "</Asin><ProductName>Title " + asin +
         "</ProductName><Artists><Artist>Artist " + asin + "</Artist></Artists>" + rest + "</Details>\n";
}

// The ids in list order, so the last record loaded comes first.
std::vector<std::string> Asins(const CAmazonXml& reader) {
  std::vector<std::string> out;
  for (const CAlbum* album : Albums(reader)) out.push_back(album->GetAsin());
  return out;
}

class AmazonXmlTest : public ::testing::Test {
 protected:
  // Each test starts from a reset reader whose key is "zwan", with a full retry budget and no
  // album list.
  void SetUp() override { reader.Reset("zwan"); }
  // Uses `EXPECT` rather than `ASSERT` because the helper returns a value. When the list is empty
  // the failure is already recorded, and the static default album keeps callers from dereferencing
  // nothing.
  const CAlbum& Only() {
    const auto albums = Albums(reader);
    EXPECT_EQ(albums.size(), 1u);
    static const CAlbum kNone;
    return albums.empty() ? kNone : *albums.front();
  }
  CAmazonXml reader;
};

TEST_F(AmazonXmlTest, ReadsEveryElementOfARecord) {
  reader.LoadAnswer(Page(
      "<Details url=\"http://store/dp/B01?a=1&amp;b=2\"><Asin>B01</Asin><ProductName>Mary Star of the Sea</ProductName>"
      "<Catalog>Music</Catalog><Artists><Artist>Zwan</Artist><Artist>Guest</Artist></Artists>"
      "<ReleaseDate>28 January, 2003</ReleaseDate><ImageUrlSmall>s.jpg</ImageUrlSmall>"
      "<ImageUrlMedium>m.jpg</ImageUrlMedium><ImageUrlLarge>l.jpg</ImageUrlLarge><ListPrice>$18.98</ListPrice>"
      "<OurPrice>$14.99</OurPrice><UsedPrice>$3.49</UsedPrice>"
      "<Tracks><Track>Lyric</Track><Track>Settle Down</Track><Track>Honestly</Track></Tracks>"
      "<BrowseList><BrowseNode><BrowseName>Pop</BrowseName></BrowseNode><BrowseNode><BrowseName>Rock</BrowseName>"
      "</BrowseNode></BrowseList><Reviews><AvgCustomerRating>3.96</AvgCustomerRating>"
      "<CustomerReview><Rating>5</Rating><Summary>Back!</Summary><Comment>One&lt;P>Two&lt;BR>Three</Comment>"
      "</CustomerReview><CustomerReview><Rating>2</Rating><Summary>Meh &amp;amp; more</Summary>"
      "<Comment>&lt;I>so-so&lt;/I> &quot;ok&quot;</Comment></CustomerReview></Reviews></Details>",
      "4"));
  // The page total comes from the second argument of `Page`.
  EXPECT_EQ(reader.GetTotalPages(), 4);
  const CAlbum& album = Only();
  // The `&amp;` in the url attribute is turned into a plain ampersand.
  EXPECT_EQ(album.GetDetailsUrl(), "http://store/dp/B01?a=1&b=2");
  EXPECT_EQ(album.GetArtistKey(), "zwan");
  EXPECT_EQ(album.GetAsin(), "B01");
  EXPECT_EQ(album.GetProductName(), "Mary Star of the Sea");
  EXPECT_EQ(album.GetArtist(), "Zwan");
  EXPECT_EQ(album.GetReleaseDate(), "28 January, 2003");
  // The year is cut from the release date here. The next test shows a date like "soon" given back
  // whole.
  EXPECT_EQ(album.GetYear(), "2003");
  EXPECT_EQ(album.GetImageUrlMedium(), "m.jpg");
  EXPECT_EQ(album.GetImageUrlLarge(), "l.jpg");
  // The used and our prices are joined as "used Used, our New", and the list price is never used.
  EXPECT_EQ(album.GetPrice(), "$3.49 Used, $14.99 New");
  // The two browse names are joined with ", ".
  EXPECT_EQ(album.GetGenre(), "Pop, Rock");
  EXPECT_EQ(album.GetRating(), "3.96");
  ASSERT_EQ(album.GetTrackCount(), 3);
  EXPECT_EQ(album.GetTrack(0), "Lyric");
  EXPECT_EQ(album.GetTrack(1), "Settle Down");
  EXPECT_EQ(album.GetTrack(2), "Honestly");
  ASSERT_EQ(album.GetReviewCount(), 2);
  EXPECT_EQ(album.GetReviewRating(0), "5");
  EXPECT_EQ(album.GetReviewSummary(0), "Back!");
  // An escaped paragraph tag becomes two CR LF pairs and an escaped line break one, giving "One",
  // blank line, "Two", "Three".
  EXPECT_EQ(album.GetReviewComment(0), "One\r\n\r\nTwo\r\nThree");
  EXPECT_EQ(album.GetReviewRating(1), "2");
  // The ampersand replacement runs last and once; other entities stay as sent.
  EXPECT_EQ(album.GetReviewSummary(1), "Meh &amp; more");
  EXPECT_EQ(album.GetReviewComment(1), "&lt;I>so-so&lt;/I> &quot;ok&quot;");
}

// No trimming happens: spaces and the newline stay in the values, and an empty artist reads as "".
TEST_F(AmazonXmlTest, ValuesAreTakenVerbatim) {
  reader.LoadAnswer(Page("<Details url=\" u \"><Asin> A1\n</Asin><ProductName>  T  </ProductName><Artist></Artist>"
                         "<ReleaseDate>soon</ReleaseDate><OurPrice>Too Low To Display</OurPrice></Details>"));
  const CAlbum& album = Only();
  EXPECT_EQ(album.GetDetailsUrl(), " u ");
  EXPECT_EQ(album.GetAsin(), " A1\n");
  EXPECT_EQ(album.GetProductName(), "  T  ");
  EXPECT_EQ(album.GetArtist(), "");
  EXPECT_EQ(album.GetYear(), "soon");
  // A price with no used part is the our price text alone, whatever that text is.
  EXPECT_EQ(album.GetPrice(), "Too Low To Display");
}

TEST_F(AmazonXmlTest, ConvertsUtf8ToTheAnsiCodePage) {
  // ö and € exist in the code page; a character it lacks becomes '?', as does a broken byte.
  reader.LoadAnswer(Page(Record("B1", "<Tracks><Track>Bj\xC3\xB6rk \xE2\x82\xAC \xE6\x97\xA5 \xFF</Track></Tracks>")));
  // Each of the four characters becomes exactly one byte, so the spaces keep their positions in
  // the expected string.
  EXPECT_EQ(Only().GetTrack(0), "Bj\xF6rk \x80 ? ?");
}

// Of the three names in record B1 only the first two are kept, and record B2's single name is not
// affected. `albums[1]` is B1 because later records come first.
TEST_F(AmazonXmlTest, KeepsOnlyTheFirstTwoBrowseNames) {
  reader.LoadAnswer(Page(Record("B1", "<BrowseName>Rock</BrowseName><BrowseName>Pop</BrowseName>"
                                      "<BrowseName>Jazz</BrowseName>") +
                         Record("B2", "<BrowseName>Folk</BrowseName>")));
  const auto albums = Albums(reader);
  ASSERT_EQ(albums.size(), 2u);
  EXPECT_EQ(albums[1]->GetGenre(), "Rock, Pop");
  EXPECT_EQ(albums[0]->GetGenre(), "Folk");
}

// The optional elements of B2 come after B1's end, and B1 must not pick them up. Required elements
// behave differently, as the test after the next shows.
TEST_F(AmazonXmlTest, OptionalElementsStayInsideTheirRecord) {
  reader.LoadAnswer(Page(Record("B1") +
                         Record("B2", "<ReleaseDate>2002</ReleaseDate><ImageUrlMedium>m2</ImageUrlMedium>"
                                      "<OurPrice>$1</OurPrice><Track>T2</Track><BrowseName>G2</BrowseName>"
                                      "<AvgCustomerRating>4</AvgCustomerRating><Rating>4</Rating>"
                                      "<Summary>S2</Summary><Comment>C2</Comment>")));
  const auto albums = Albums(reader);
  ASSERT_EQ(albums.size(), 2u);
  const CAlbum& first = *albums[1];
  EXPECT_EQ(first.GetReleaseDate(), "");
  EXPECT_EQ(first.GetImageUrlMedium(), "");
  EXPECT_EQ(first.GetPrice(), "");
  EXPECT_EQ(first.GetTrackCount(), 0);
  EXPECT_EQ(first.GetGenre(), "");
  EXPECT_EQ(first.GetRating(), "");
  EXPECT_EQ(first.GetReviewCount(), 0);
  const CAlbum& second = *albums[0];
  EXPECT_EQ(second.GetReleaseDate(), "2002");
  EXPECT_EQ(second.GetTrack(0), "T2");
  EXPECT_EQ(second.GetReviewSummary(0), "S2");
}

TEST_F(AmazonXmlTest, ElementsOutOfOrderAreNotFound) {
  // The scan only moves forward: a medium picture before the release date is passed over.
  reader.LoadAnswer(Page(Record("B1", "<ImageUrlMedium>m</ImageUrlMedium><ReleaseDate>2001</ReleaseDate>"
                                      "<ImageUrlLarge>l</ImageUrlLarge>")));
  // The large picture after the date is still found, because the scan continues past the date.
  const CAlbum& album = Only();
  EXPECT_EQ(album.GetReleaseDate(), "2001");
  EXPECT_EQ(album.GetImageUrlMedium(), "");
  EXPECT_EQ(album.GetImageUrlLarge(), "l");
}

// The first record has no `Asin`, so the reader finds B2's beyond the first `</Details>` and takes
// B2's title and artist with it. B2 is then never read as a record of its own, which leaves two
// albums.
TEST_F(AmazonXmlTest, MissingRequiredElementIsTakenFromTheNextRecord) {
  reader.LoadAnswer(Page("<Details url=\"u1\"><ProductName>T1</ProductName><Artist>A1</Artist>"
                         "<ReleaseDate>2001</ReleaseDate></Details>" +
                         Record("B2", "<ReleaseDate>2002</ReleaseDate>") + Record("B3")));
  const auto albums = Albums(reader);
  ASSERT_EQ(albums.size(), 2u);
  // The first album took the second record's elements; the scan went on after them.
  EXPECT_EQ(albums[1]->GetDetailsUrl(), "u1");
  EXPECT_EQ(albums[1]->GetAsin(), "B2");
  EXPECT_EQ(albums[1]->GetProductName(), "Title B2");
  // Optional elements are looked for only up to the record's end, which the scan has already
  // passed. The date therefore stays empty even though both the first record and B2 have one.
  EXPECT_EQ(albums[1]->GetReleaseDate(), "");
  EXPECT_EQ(albums[0]->GetAsin(), "B3");
}

TEST_F(AmazonXmlTest, RequiredElementAbsentFromTheRestReadsEmpty) {
  // No artist anywhere (a book answer), and the last record lacks its title too: the scan
  // stays where it was and goes on with the record's own elements.
  reader.LoadAnswer(Page("<Details url=\"u1\"><Asin>B1</Asin><ProductName>T1</ProductName>"
                         "<ReleaseDate>2001</ReleaseDate></Details>"
                         "<Details url=\"u2\"><Asin>B2</Asin><ProductName>T2</ProductName><Track>X</Track></Details>"
                         "<Details url=\"u3\"><Asin>B3</Asin><ReleaseDate>2003</ReleaseDate></Details>"));
  const auto albums = Albums(reader);
  ASSERT_EQ(albums.size(), 3u);
  // `albums[2]` is the first record. Its own date is still read after the search for an artist
  // found nothing.
  EXPECT_EQ(albums[2]->GetArtist(), "");
  EXPECT_EQ(albums[2]->GetReleaseDate(), "2001");
  EXPECT_EQ(albums[1]->GetProductName(), "T2");
  EXPECT_EQ(albums[1]->GetTrack(0), "X");
  EXPECT_EQ(albums[0]->GetAsin(), "B3");
  EXPECT_EQ(albums[0]->GetProductName(), "");
  EXPECT_EQ(albums[0]->GetReleaseDate(), "2003");
}

// The second review has only a rating. Its summary and comment are stored as "", so all three
// lists keep the same indices.
TEST_F(AmazonXmlTest, ReviewListsStayParallel) {
  reader.LoadAnswer(Page(Record("B1", "<Rating>5</Rating><Summary>S1</Summary><Comment>C1</Comment>"
                                      "<Rating>3</Rating>")));
  const CAlbum& album = Only();
  ASSERT_EQ(album.GetReviewCount(), 2);
  EXPECT_EQ(album.GetReviewSummary(0), "S1");
  EXPECT_EQ(album.GetReviewComment(0), "C1");
  EXPECT_EQ(album.GetReviewRating(1), "3");
  EXPECT_EQ(album.GetReviewSummary(1), "");
  EXPECT_EQ(album.GetReviewComment(1), "");
}

// Without `</Details>` the optional elements are dropped but the required ones are kept. With no
// `TotalPages` element the total is -1.
TEST_F(AmazonXmlTest, RecordWithoutEndKeepsOnlyTheRequiredElements) {
  reader.LoadAnswer(std::string(kXmlHead) +
                    "<Details url=\"u\"><Asin>B1</Asin><ProductName>T</ProductName><Artist>A</Artist>"
                    "<ReleaseDate>2003</ReleaseDate><Track>X</Track>");
  const CAlbum& album = Only();
  EXPECT_EQ(album.GetReleaseDate(), "");
  EXPECT_EQ(album.GetTrackCount(), 0);
  EXPECT_EQ(album.GetArtist(), "A");
  EXPECT_EQ(reader.GetTotalPages(), -1);
}

// A value with no closing quote or tag runs to the end of the text. Each load adds one album, and
// `front()` is the newest.
TEST_F(AmazonXmlTest, ValuesRunToTheEndOfACutText) {
  reader.LoadAnswer(std::string(kXmlHead) + "<Details url=\"http://cut");
  EXPECT_EQ(Only().GetDetailsUrl(), "http://cut");
  reader.LoadAnswer(std::string(kXmlHead) + "<Details url=\"u\"><Asin>B0");
  EXPECT_EQ(Albums(reader).front()->GetAsin(), "B0");
}

// Leading spaces and a plus sign are accepted, parsing stops at the first non-digit, and no digits
// gives 0. An overflow gives `INT_MAX`.
TEST_F(AmazonXmlTest, TotalPagesReadLikeAtoi) {
  const std::pair<const char*, int> cases[] = {
      {"7", 7}, {" 12abc", 12}, {"+5", 5}, {"abc", 0}, {"", 0}, {"99999999999", INT_MAX},
      // Below zero is no count, and must not pass for the "no total" or "not XML" signal.
      {"-3", 0}, {"-2", 0}, {"-1", 0}};
  for (const auto& [text, total] : cases) {
    reader.Reset("x");
    reader.LoadAnswer(std::string(kXmlHead) + "<TotalPages>" + text + "</TotalPages></ProductInfo>");
    EXPECT_EQ(reader.GetTotalPages(), total) << text;
  }
  // With the total left out, the record is still read and the total is -1.
  reader.LoadAnswer(Page(Record("B1"), ""));
  EXPECT_EQ(reader.GetTotalPages(), -1);
  EXPECT_EQ(Asins(reader), std::vector<std::string>{"B1"});
}

// Page 2's ten records go before page 1's, and each page lists its own records last first. So the
// order runs P2R9 to P2R0, then P1R9 to P1R0.
TEST_F(AmazonXmlTest, PagesPutTheirRecordsAtTheHead) {
  std::string page1, page2;
  for (int i = 0; i < 10; ++i) {
    page1 += Record("P1R" + std::to_string(i));
    page2 += Record("P2R" + std::to_string(i));
  }
  reader.LoadAnswer(Page(page1, "2"));
  reader.LoadAnswer(Page(page2, "2"));
  const auto asins = Asins(reader);
  ASSERT_EQ(asins.size(), 20u);
  EXPECT_EQ(asins.front(), "P2R9");
  EXPECT_EQ(asins[9], "P2R0");
  EXPECT_EQ(asins[10], "P1R9");
  EXPECT_EQ(asins.back(), "P1R0");
  for (const CAlbum* album : Albums(reader)) EXPECT_EQ(album->GetArtistKey(), "zwan");
}

// The HTML page has no XML declaration. Each of the three loads after the first page answers -2
// and leaves the list as it was.
TEST_F(AmazonXmlTest, PagesThatAreNotXmlSpendTheRetryBudget) {
  reader.LoadAnswer(Page(Record("B1"), "3"));
  const std::string html = "<html><body>Service unavailable <Details url=\"u\"><Asin>X</Asin></body></html>";
  for (int i = 0; i < 3; ++i) {
    reader.LoadAnswer(html);
    EXPECT_EQ(reader.GetTotalPages(), -2) << i;
    EXPECT_EQ(Asins(reader), std::vector<std::string>{"B1"}) << "not parsed";
  }
  // With the budget spent the page is parsed; a record at index 0 or 1 does not count.
  reader.LoadAnswer(html);
  // On the fourth load the page is parsed anyway. Its record X is added, and the total is -1
  // because the page has none.
  EXPECT_EQ(reader.GetTotalPages(), -1);
  EXPECT_EQ(Asins(reader).size(), 2u);
  // The same record placed at index 0 or 1 of the text is not counted.
  reader.LoadAnswer("<Details url=\"u\"><Asin>AtZero</Asin>");
  reader.LoadAnswer(" <Details url=\"u\"><Asin>AtOne</Asin>");
  EXPECT_EQ(Asins(reader).size(), 2u);

  // After the reset, "x" is again held back as not XML, with a fresh budget and no album list.
  reader.Reset("zwan");
  reader.LoadAnswer("x");
  EXPECT_EQ(reader.GetTotalPages(), -2) << "Reset restores the budget";
  EXPECT_EQ(reader.GetAlbumList(), nullptr);
}

TEST_F(AmazonXmlTest, AByteOrderMarkBeforeTheDeclarationIsAccepted) {
  // The byte order mark comes before the declaration. The page is still taken as XML, and both its
  // total and its record are read.
  reader.LoadAnswer("\xEF\xBB\xBF" + Page(Record("B1"), "2"));
  EXPECT_TRUE(reader.LastAnswerWasXml());
  EXPECT_EQ(reader.GetTotalPages(), 2);
  EXPECT_EQ(Asins(reader), std::vector<std::string>{"B1"});
  // A mark in front of an error page does not make it XML.
  reader.LoadAnswer("\xEF\xBB\xBF<html><body>Bad gateway</body></html>");
  EXPECT_FALSE(reader.LastAnswerWasXml());
  EXPECT_EQ(reader.GetTotalPages(), -2);
}

// Record R0 carries 3 tracks over the track bound. After it come `kMaxRecordsPerPage + 4` more
// records, so both bounds are exceeded.
TEST_F(AmazonXmlTest, RecordsAndTracksBeyondTheirBoundsAreDropped) {
  std::string tracks;
  for (int i = 0; i < answer_limits::kMaxTracksPerAlbum + 3; ++i) tracks += "<Track>T" + std::to_string(i) + "</Track>";
  std::string records = Record("R0", tracks);
  for (int i = 1; i < answer_limits::kMaxRecordsPerPage + 5; ++i) records += Record("R" + std::to_string(i));
  reader.LoadAnswer(Page(records));
  const auto albums = Albums(reader);
  ASSERT_EQ(albums.size(), static_cast<size_t>(answer_limits::kMaxRecordsPerPage));
  // Only the first `kMaxRecordsPerPage` records are kept, so the newest is R of the bound minus
  // one.
  EXPECT_EQ(albums.front()->GetAsin(), "R" + std::to_string(answer_limits::kMaxRecordsPerPage - 1));
  const CAlbum& first = *albums.back();
  ASSERT_EQ(first.GetTrackCount(), answer_limits::kMaxTracksPerAlbum);
  // The last track kept is the one at the bound minus one, so the tracks are cut at the end, not
  // the start.
  EXPECT_EQ(first.GetTrack(answer_limits::kMaxTracksPerAlbum - 1), "T" + std::to_string(answer_limits::kMaxTracksPerAlbum - 1));
}

// The page is padded with spaces after its end tag to exactly `kMaxAnswerBytes`. One more byte
// makes the file refused.
TEST_F(AmazonXmlTest, AnAnswerFileAboveTheByteBoundIsNotRead) {
  testing_support::TempDir dir;
  const std::string path = dir.File("page.cv");
  std::string page = Page(Record("B1"), "3");
  page.resize(answer_limits::kMaxAnswerBytes, ' ');
  testing_support::WriteFileBytes(path, page);
  ASSERT_TRUE(reader.LoadAnswerFile(path)) << "at the bound it is read";
  EXPECT_EQ(reader.GetTotalPages(), 3);
  testing_support::WriteFileBytes(path, page + " ");
  EXPECT_FALSE(reader.LoadAnswerFile(path));
  EXPECT_EQ(Asins(reader), std::vector<std::string>{"B1"}) << "nothing of it was read";
}

// `Reset` drops the list and the total, and every album read after it carries the new key.
TEST_F(AmazonXmlTest, ResetEmptiesTheListAndSetsTheKey) {
  reader.LoadAnswer(Page(Record("B1"), "5"));
  ASSERT_NE(reader.GetAlbumList(), nullptr);
  reader.Reset("beatles");
  EXPECT_EQ(reader.GetAlbumList(), nullptr);
  EXPECT_EQ(reader.GetTotalPages(), -1);
  EXPECT_EQ(reader.GetArtistKey(), "beatles");
  reader.LoadAnswer(Page(Record("B2")));
  EXPECT_EQ(Only().GetArtistKey(), "beatles");
}

// A missing file, an empty file and a directory all return false and leave the earlier total and
// album untouched.
TEST_F(AmazonXmlTest, LoadAnswerFileRefusesMissingAndEmptyFiles) {
  testing_support::TempDir dir;
  reader.LoadAnswer(Page(Record("B1"), "6"));
  const std::string empty = dir.File("empty.cv");
  testing_support::WriteFileBytes(empty, "");
  for (const std::string& path : {dir.File("missing.cv"), empty, dir.path().string()}) {
    EXPECT_FALSE(reader.LoadAnswerFile(path)) << path;
    EXPECT_EQ(reader.GetTotalPages(), 6) << path;
    EXPECT_EQ(Asins(reader), std::vector<std::string>{"B1"}) << path;
  }
  const std::string page = dir.File("page.cv");
  testing_support::WriteFileBytes(page, Page(Record("B2"), "2"));
  EXPECT_TRUE(reader.LoadAnswerFile(page));
  // The file's record B2 goes before the earlier B1.
  EXPECT_EQ((Asins(reader)), (std::vector<std::string>{"B2", "B1"}));
  // A non-XML page is read (true) without being parsed.
  testing_support::WriteFileBytes(page, "Bad gateway");
  // The read succeeds, but the page only spends one try of the budget.
  EXPECT_TRUE(reader.LoadAnswerFile(page));
  EXPECT_EQ(reader.GetTotalPages(), -2);
}

}  // namespace
