// The gateway's mapping: real MusicBrainz answers (read in place from the shared test data)
// to albums, and albums to answer pages that the program's own reader reads back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/text.h"
#include "catalogue/amazon_xml.h"
#include "server/gateway/albums.h"
#include "server/gateway/answer_page.h"
#include "tests/catalogue/reader_albums.h"
#include "tests/support/test_support.h"

namespace {

using namespace gateway;
using testing_support::SharedTestData;

// Reads one answer from the shared musicbrainz folder into doc. A failed read is recorded with
// EXPECT, not ASSERT, and false is returned, so a caller looping over many files can skip this one
// and go on to the rest.
bool ReadAnswer(const std::string& name, MbDocument& doc) {
  const std::string text = testing_support::ReadFileBytes(SharedTestData("musicbrainz/" + name));
  std::string error;
  // The suffix picks the reader. Every name in kFiles ends in either .json or .xml.
  const bool json = name.rfind(".json") == name.size() - 5;
  const bool read = json ? ReadMusicBrainzJson(text, doc, error) : ReadMusicBrainzXml(text, doc, error);
  EXPECT_TRUE(read) << error;
  return read;
}

// Expands to a bare if statement whose GTEST_SKIP returns from the test body. It must therefore
// come first in a test, before anything reads the shared folder.
#define REQUIRE_MUSICBRAINZ()                   \
  if (SharedTestData("musicbrainz").empty()) GTEST_SKIP() << "shared test data absent: musicbrainz/"

// The expected result for one shared file. releases and artists are what the reader takes in, and
// albums is what MakeAlbums makes of them. The remaining fields describe albums[0] and are only
// checked when albums is nonzero.
struct MappedFile {
  const char* name;
  size_t releases;
  size_t artists;
  size_t albums;
  // The first album listed; "" where there is none.
  const char* asin;
  const char* title;
  const char* artist;
  // The first album's track count. firstTrack is compared only when this is above zero, because
  // tracks[0] would not exist otherwise.
  int tracks;
  const char* firstTrack;
};

// Every answer of the shared folder. Albums need an MBID: the edited test groups with the
// id "123" give none; the all-null answers give none.
const MappedFile kFiles[] = {
    {"ws2-json/artist.json", 0, 1, 0, "", "", "", 0, ""},
    {"ws2-json/artist_arabic.json", 0, 1, 0, "", "", "", 0, ""},
    {"ws2-json/artist_null.json", 0, 0, 0, "", "", "", 0, ""},
    {"ws2-json/media_null.json", 0, 0, 0, "", "", "", 0, ""},
    {"ws2-json/media_pregap.json", 0, 0, 0, "", "", "", 0, ""},
    {"ws2-json/recording.json", 0, 0, 0, "", "", "", 0, ""},
    // "b123" is no ASIN: the key is made from the MBID.
    {"ws2-json/release.json", 1, 0, 1, "M2NT87BH23", "The Dark Side of the Moon", "Pink Floyd", 10, "Speak to Me"},
    {"ws2-json/release_5medias.json", 1, 0, 1, "B004ZNAUVW", "Wish You Were Here", "Pink Floyd", 0, ""},
    {"ws2-json/release_djmix.json", 1, 0, 1, "B002C73VZK", "Complete Me", "", 0, ""},
    {"ws2-json/release_group.json", 25, 0, 1, "M2NT87BH23", "The Dark Side of the Moon", "", 0, ""},
    {"ws2-json/release_group_2.json", 3, 0, 0, "", "", "", 0, ""},
    {"ws2-json/release_group_3.json", 2, 0, 0, "", "", "", 0, ""},
    {"ws2-json/release_group_4.json", 2, 0, 0, "", "", "", 0, ""},
    {"ws2-json/release_group_5.json", 1, 0, 0, "", "", "", 0, ""},
    {"ws2-json/release_group_null.json", 25, 0, 0, "", "", "", 0, ""},
    {"ws2-json/release_multidisc.json", 1, 0, 1, "B09BGHWCW1", "\xE3\x82\xB1\xE3\x82\xA2\xE3\x83\xAC\xE3\x82\xB9", "", 7,
     "\xE3\x82\xB1\xE3\x82\xA2\xE3\x83\xAC\xE3\x82\xB9"},
    {"ws2-json/release_no_type.json", 1, 0, 1, "MU89LVRT7J", "Eastbound Silhouette", "Tim Green", 1, "Lune"},
    {"ws2-json/release_null.json", 1, 0, 0, "", "", "", 0, ""},
    {"ws2-json/track_pregap.json", 0, 0, 0, "", "", "", 0, ""},
    {"ws2-xml/discid_f7agNZK1HMQ2WUWq9bwDymw9aHA-.xml", 2, 0, 2, "B0000AN32D", "Ger\xC3\xA4usch", "", 0, ""},
    {"ws2-xml/discid_xp5tz6rE4OHrBafj0bLfDRMGK48-.xml", 3, 0, 3, "B000026GLQ", "Tales of Ephidrina", "", 0, ""},
    {"ws2-xml/release-group_f52bc6a1-c848-49e6-85de-f8f53459a624.xml", 0, 0, 0, "", "", "", 0, ""},
    // An unnumbered intro before track 1 is a track of its own.
    {"ws2-xml/release_212895ca-ee36-439a-a824-d2620cd10461-recordings.xml", 1, 0, 1, "B000EIF602",
     "We\xE2\x99\xA5TechPara -mission style-", "", 18, "[intro]"},
    {"ws2-xml/release_833d4c3a-2635-4b7a-83c4-4e560588f23a-recordings+artist-credits.xml", 1, 0, 1, "MFBS6KACU2",
     "Ruined Subjects", "JT Bruce", 21, "Pollux"},
    // The pregap is no track: track 1 stays the first.
    {"ws2-xml/release_8eb2b179-643d-3507-b64c-29fcc6745156-recordings.xml", 1, 0, 1, "BT00CHI1V2", "Sea of Cowards", "", 11,
     "Blue Blood Blues"},
    {"ws2-xml/release_9ce41d09-40e4-4d33-af0c-7fed1e558dba-recordings.xml", 1, 0, 1, "MGF06Z2DRN",
     "Ramasser les morceaux : Le punk pour les nul-le-s", "", 198, "Kick Out the Jams"},
    {"ws2-xml/release_a81f3c15-2f36-47c7-9b0f-f684a8b0530f-recordings.xml", 1, 0, 1, "MWCQ9GJF7R", "Bored Bored", "", 2,
     "Bored Bored"},
    {"ws2-xml/release_b66ebe6d-a577-4af8-9a2e-a029b2147716-recordings.xml", 1, 0, 1, "MDC6LZ0MWO", "My Album", "", 4,
     "Some track"},
    // An ASIN in ISBN form is ten letters and digits: kept.
    {"ws2-xml/release_fbe4490e-e366-4da2-a37a-82162d2f41a9-recordings+artist-credits.xml", 1, 0, 1, "087487498X",
     "Suzuki Piano School, Volume 2 (feat. piano: Haruko Katakoa)", "Suzuki Method International", 14, "Ecossaise"},
    {"ws2-xml/search-artist.xml", 0, 25, 0, "", "", "", 0, ""},
    {"ws2-xml/search-recording.xml", 28, 0, 9, "M8MVMH72TS", "Offerings", "", 1, "Thief"},
    {"ws2-xml/search-release-group.xml", 26, 0, 24, "MZI78RPMT6", "Pop Music", "", 0, ""},
    {"ws2-xml/search-release.xml", 25, 0, 23, "MSA0VQVQ5T", "Pop Music for Dancing", "Ted Atking & His Orchestra", 0, ""},
};

// A text as the program shows it: in its code page, angle brackets as angle quotation marks.
std::string Shown(const std::string& utf8) {
  // The conversion comes before the replacements. The bytes 0x8B and 0x9B on their own are not
  // valid UTF-8, so inserting them first would hand the converter broken input.
  std::string ansi = text::AnsiFromUtf8(utf8);
  std::replace(ansi.begin(), ansi.end(), '<', '\x8B');
  std::replace(ansi.begin(), ansi.end(), '>', '\x9B');
  return ansi;
}

// What the program's reader makes of the pages: every album, in the answer's order.
std::vector<const CAlbum*> ReadPages(CAmazonXml& reader, const std::vector<Album>& albums, const std::string& locale) {
  // The reader is reset once, before all pages. Each LoadAnswer then adds its records to the same
  // list, and Albums returns those of every page together.
  reader.Reset("key");
  const int total = TotalPages(albums.size());
  for (int page = 1; page <= total; ++page) {
    // This host is the one the picture addresses must name in the round-trip test below.
    reader.LoadAnswer(AnswerPage(albums, locale, page, "127.0.0.1:8080"));
    // Every page must report the same total, not just the first.
    EXPECT_EQ(reader.GetTotalPages(), total);
  }
  // The reader adds records at the head, so the combined list comes out reversed. Reversing it
  // once restores answer order across all pages.
  std::vector<const CAlbum*> read = Albums(reader);
  std::reverse(read.begin(), read.end());
  return read;
}

// For each shared file, the test checks what the reader takes in and what mapping makes of it. It
// then checks that every album survives the trip through the answer pages and the program's
// reader.
TEST(GatewayMapping, EveryRealAnswerMapsAndReadsBackInTheProgram) {
  REQUIRE_MUSICBRAINZ();
  for (const MappedFile& f : kFiles) {
    SCOPED_TRACE(f.name);
    MbDocument doc;
    // The read failure is already reported inside ReadAnswer; the other files still run.
    if (!ReadAnswer(f.name, doc)) continue;
    EXPECT_EQ(doc.releases.size(), f.releases);
    EXPECT_EQ(doc.artists.size(), f.artists);
    const std::vector<Album> albums = MakeAlbums(doc.releases, doc.groups);
    // ASSERT, because albums[0] is indexed below.
    ASSERT_EQ(albums.size(), f.albums);
    if (albums.empty()) {
      // With no albums, the answer is the no-match page whatever the locale or page number.
      EXPECT_EQ(AnswerPage(albums, "", 1, "h"), NoMatchAnswer());
      continue;
    }
    EXPECT_EQ(albums[0].asin, f.asin);
    EXPECT_EQ(albums[0].title, f.title);
    EXPECT_EQ(albums[0].artist, f.artist);
    EXPECT_EQ(albums[0].tracks.size(), static_cast<size_t>(f.tracks));
    if (f.tracks > 0) {
      EXPECT_EQ(albums[0].tracks[0], f.firstTrack);
    }

    CAmazonXml reader;
    const std::vector<const CAlbum*> read = ReadPages(reader, albums, "");
    // ASSERT, because read[i] is indexed in the loop below.
    ASSERT_EQ(read.size(), albums.size());
    for (size_t i = 0; i < albums.size(); ++i) {
      const Album& a = albums[i];
      const CAlbum& r = *read[i];
      EXPECT_EQ(r.GetAsin(), a.asin);
      // Titles and track names go through Shown. The artist only changes code page, so angle
      // brackets in an artist are expected to stay as they are.
      EXPECT_EQ(r.GetProductName(), Shown(a.title));
      EXPECT_EQ(r.GetArtist(), text::AnsiFromUtf8(a.artist));
      EXPECT_EQ(r.GetDetailsUrl(), "https://musicbrainz.org/release/" + a.releaseId);
      EXPECT_EQ(r.GetImageUrlMedium(), "http://127.0.0.1:8080/images/P/" + a.asin + ".01.MZZZZZZZ.jpg");
      EXPECT_EQ(r.GetImageUrlLarge(), "http://127.0.0.1:8080/images/P/" + a.asin + ".01.LZZZZZZZ.jpg");
      // ASSERT, so that GetTrack is never asked beyond the count read.
      ASSERT_EQ(r.GetTrackCount(), static_cast<int>(a.tracks.size()));
      for (size_t t = 0; t < a.tracks.size(); ++t) EXPECT_EQ(r.GetTrack(static_cast<int>(t)), Shown(a.tracks[t]));
      // The year is the date's first four characters, for example "1973-03-24" gives "1973". A
      // release without a date is not checked.
      if (!a.date.empty()) {
        EXPECT_EQ(r.GetYear(), a.date.substr(0, 4));
      }
    }
  }
}

// Hands ChooseEdition all 25 releases of one release group as pointers. Those pointers stay valid
// because doc is not changed after they are taken.
TEST(GatewayMapping, TheOriginalOfTwentyFiveEditionsIsChosen) {
  REQUIRE_MUSICBRAINZ();
  MbDocument doc;
  ASSERT_TRUE(ReadAnswer("ws2-json/release_group.json", doc));
  ASSERT_EQ(doc.releases.size(), 25u);
  std::vector<const MbRelease*> editions;
  for (const MbRelease& r : doc.releases) editions.push_back(&r);
  const MbRelease& chosen = ChooseEdition(editions);
  // Not the 1973 issues without a day, the quadraphonic mix, the remasters or the anniversary
  // editions: the British first issue of 24 March 1973.
  EXPECT_EQ(chosen.date, "1973-03-24");
  EXPECT_EQ(chosen.country, "GB");
  EXPECT_EQ(chosen.disambiguation, "");
  EXPECT_EQ(chosen.group.title, "The Dark Side of the Moon");
}

// Covers the per-medium facts the reader records: a pregap, data tracks, lettered track numbers
// and missing lengths.
TEST(GatewayMapping, PregapsAndDataTracksAreTold) {
  REQUIRE_MUSICBRAINZ();
  MbDocument pregap;
  ASSERT_TRUE(ReadAnswer("ws2-json/media_pregap.json", pregap));
  ASSERT_EQ(pregap.media.size(), 1u);
  // media_pregap.json gives one medium at the document's top level, flagged as having a pregap but
  // holding no tracks.
  EXPECT_TRUE(pregap.media[0].pregap);
  EXPECT_TRUE(pregap.media[0].tracks.empty());

  MbDocument cowards;
  ASSERT_TRUE(ReadAnswer("ws2-xml/release_8eb2b179-643d-3507-b64c-29fcc6745156-recordings.xml", cowards));
  ASSERT_EQ(cowards.releases.size(), 1u);
  ASSERT_EQ(cowards.releases[0].media.size(), 1u);
  EXPECT_TRUE(cowards.releases[0].media[0].pregap);
  EXPECT_TRUE(cowards.releases[0].frontCover);

  MbDocument data;
  ASSERT_TRUE(ReadAnswer("ws2-xml/release_9ce41d09-40e4-4d33-af0c-7fed1e558dba-recordings.xml", data));
  ASSERT_EQ(data.releases.size(), 1u);
  // 198 matches the track count that kFiles expects for this file's album.
  EXPECT_EQ(data.releases[0].media[0].dataTracks, 198);

  MbDocument vinyl;
  ASSERT_TRUE(ReadAnswer("ws2-xml/release_a81f3c15-2f36-47c7-9b0f-f684a8b0530f-recordings.xml", vinyl));
  ASSERT_EQ(vinyl.releases.size(), 1u);
  // Vinyl side letters are kept as the track number text, not turned into digits.
  EXPECT_EQ(vinyl.releases[0].media[0].tracks[0].number, "A");
  EXPECT_EQ(vinyl.releases[0].media[0].tracks[1].number, "B");

  MbDocument lengths;
  ASSERT_TRUE(ReadAnswer("ws2-xml/release_b66ebe6d-a577-4af8-9a2e-a029b2147716-recordings.xml", lengths));
  ASSERT_EQ(lengths.releases.size(), 1u);
  long missing = 0;
  // Each comparison adds 0 or 1, so this counts the tracks that have no length.
  for (const MbTrack& t : lengths.releases[0].media[0].tracks) missing += t.lengthMs == 0;
  EXPECT_GT(missing, 0);
}

TEST(GatewayMapping, AnnotationAndRatingBecomeReviews) {
  REQUIRE_MUSICBRAINZ();
  MbDocument doc;
  ASSERT_TRUE(ReadAnswer("ws2-json/release.json", doc));
  // The rating comes from a release-group browse.
  MbReleaseGroup rated;
  rated.id = doc.releases.at(0).group.id;
  // An average of 4.35 from 12 votes. Below it reads back as the rating "4.3", a review rated "4",
  // and 12 in the review text.
  rated.rating = {4.35, 12};
  const std::vector<Album> albums = MakeAlbums(doc.releases, {rated});
  ASSERT_EQ(albums.size(), 1u);
  CAmazonXml reader;
  const std::vector<const CAlbum*> read = ReadPages(reader, albums, "de");
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0]->GetRating(), "4.3");
  // Two reviews, the rating first and the annotation second.
  ASSERT_EQ(read[0]->GetReviewCount(), 2);
  EXPECT_EQ(read[0]->GetReviewRating(0), "4");
  EXPECT_EQ(read[0]->GetReviewComment(0), "Rated by 12 voters on MusicBrainz.");
  EXPECT_EQ(read[0]->GetReviewSummary(1), "MusicBrainz annotation");
  EXPECT_EQ(read[0]->GetReviewComment(1), "Original Vinyl release");
  // The locale "de" gives the German form of the release date.
  EXPECT_EQ(read[0]->GetReleaseDate(), "24. M\xE4rz 1973");
  EXPECT_EQ(read[0]->GetGenre(), "genre1, genre2");
  EXPECT_EQ(read[0]->GetImageUrlMedium(), "http://127.0.0.1:8080/images/P/M2NT87BH23.03.MZZZZZZZ.jpg");

  // With neither, no review at all.
  MbRelease bare = doc.releases.at(0);
  // The annotation is cleared, and no groups are passed below, so the release has neither
  // annotation nor rating.
  bare.annotation.clear();
  // The same reader is reused; ReadPages resets it first.
  const std::vector<const CAlbum*> none = ReadPages(reader, MakeAlbums({bare}, {}), "");
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0]->GetReviewCount(), 0);
  EXPECT_EQ(none[0]->GetRating(), "");
}

// Builds an Official release whose group's first release date equals its own date. The title is
// made from the id, so each release's title is distinct.
MbRelease Release(const char* id, const char* group, const char* type, std::vector<std::string> secondary, const char* date) {
  MbRelease r;
  r.id = id;
  r.title = std::string("title ") + id;
  r.status = "Official";
  r.date = date;
  r.group.id = group;
  r.group.primaryType = type;
  r.group.secondaryTypes = std::move(secondary);
  r.group.firstReleaseDate = date;
  return r;
}

// Seven releases are mapped, and the order of the resulting albums is compared by each album's
// MBID.
TEST(GatewayMapping, StudioAlbumsComeBeforeLiveAlbumsAndCompilations) {
  // Builds a 36-character MBID whose last character is c. substr(35) below takes that character
  // back.
  const auto id = [](char c) { return "00000000-0000-0000-0000-00000000000" + std::string(1, c); };
  const std::vector<MbRelease> releases = {
      Release(id('1').c_str(), "g-live", "Album", {"Live"}, "1980"),
      Release(id('2').c_str(), "g-best", "Album", {"Compilation"}, "1979"),
      Release(id('3').c_str(), "g-second", "Album", {}, "1978-05"),
      Release(id('4').c_str(), "g-single", "Single", {}, "1970"),
      Release(id('5').c_str(), "g-first", "Album", {}, "1975"),
      Release(id('6').c_str(), "g-ep", "EP", {}, "1971"),
      // A later edition of the first album: the same album, not a second one.
      Release(id('7').c_str(), "g-first", "Album", {}, "1990"),
  };
  std::vector<std::string> order;
  for (const Album& a : MakeAlbums(releases, {})) order.push_back(a.releaseId.substr(35));
  // Studio albums come first by date: "5" (1975), then "3" (1978-05). The EP "6" and the single
  // "4" follow, then the compilation "2", then the live album "1". Release "7" shares group
  // g-first with "5", so seven releases give six albums, and the album is listed under "5".
  EXPECT_EQ(order, (std::vector<std::string>{"5", "3", "6", "4", "2", "1"}));
}

TEST(GatewayMapping, AsinsAreTheReleasesOwnOrMadeFromTheMbid) {
  struct Case {
    const char* own;
    const char* mbid;
    const char* asin;
  };
  // A release's own ASIN is kept, upper-cased, when it has ten letters and digits. Otherwise a key
  // starting with 'M' is made from the MBID, and the MBID's letter case does not change it. An
  // MBID that is too short, not hexadecimal, or not in UUID form gives an empty key.
  const Case cases[] = {
      {"B000002UAL", "b84ee12a-09ef-421b-82de-0441a926375b", "B000002UAL"},
      {"b000002ual", "b84ee12a-09ef-421b-82de-0441a926375b", "B000002UAL"},
      {"087487498X", "fbe4490e-e366-4da2-a37a-82162d2f41a9", "087487498X"},
      // Too short, too long, not letters and digits: made. 0xb84ee12a09ef421b mod 36^9.
      {"b123", "b84ee12a-09ef-421b-82de-0441a926375b", "M2NT87BH23"},
      {"B000002UAL1", "B84EE12A-09EF-421B-82DE-0441A926375B", "M2NT87BH23"},
      {"B000-02UAL", "00000000-0000-0000-0000-000000000000", "M000000000"},
      {"", "ffffffff-ffff-ffff-0000-000000000000", "M11264SGSF"},
      // No MBID, no key.
      {"", "123", ""},
      {"", "b84ee12a-09ef-421b-82de-0441a926375", ""},
      {"", "g84ee12a-09ef-421b-82de-0441a926375b", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.own) + " " + c.mbid);
    EXPECT_EQ(MakeAsin(c.own, c.mbid), c.asin);
    // For the empty expected key, c.asin[0] is the terminating '\0', so IsMadeAsin must return
    // false.
    EXPECT_EQ(IsMadeAsin(c.asin), c.asin[0] == 'M');
  }
}

TEST(GatewayMapping, PictureNamesReadBack) {
  // Every size and locale gives an address whose picture name parses back to the same ASIN and
  // size.
  for (const PictureSize size : {PictureSize::kSmall, PictureSize::kMedium, PictureSize::kLarge}) {
    for (const char* locale : {"", "uk", "de"}) {
      const std::string address = PictureAddress("h:1", "M2NT87BH23", locale, size);
      std::string asin;
      PictureSize read = PictureSize::kSmall;
      ASSERT_TRUE(ParsePictureName(address.substr(std::string("http://h:1/images/P/").size()), asin, read)) << address;
      EXPECT_EQ(asin, "M2NT87BH23");
      EXPECT_EQ(read, size);
    }
  }
  std::string asin;
  PictureSize size = PictureSize::kSmall;
  // Rejected names: a .png extension, a lower-case key, the index 04, the unknown size letter X, a
  // name holding a path, and the empty name.
  for (const char* bad : {"M2NT87BH23.01.MZZZZZZZ.png", "m2nt87bh23.01.MZZZZZZZ.jpg", "M2NT87BH23.04.MZZZZZZZ.jpg",
                          "M2NT87BH23.01.XZZZZZZZ.jpg", "../etc/pass.01.MZZZZZZZ.jpg", ""}) {
    EXPECT_FALSE(ParsePictureName(bad, asin, size)) << bad;
  }
}

}  // namespace
