// The stand-in catalogue: its sample data, its searches and the layout of its answers, which
// must read like the real heavy music answers.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <algorithm>
#include <map>
#include <set>

#include "answers.h"
#include "catalogue/answer_dates.h"
#include "catalogue.h"
#include "tests/support/test_support.h"

namespace {

using standin::AnswerCatalogueQuery;
using standin::Catalogue;
using standin::QueryArgs;

// Loaded from CATALOGUE_DATA once, on the first call, and shared as a const by every test in this
// file, so each test sees the same albums.
const Catalogue& Sample() {
  static const Catalogue c = Catalogue::FromFile(CATALOGUE_DATA);
  return c;
}

// Builds the arguments in the order the program sends them: the locale first and only when one is
// given (empty means the default store), then the fixed account and format pairs, the search key
// and its value, and the page last.
QueryArgs Query(const std::string& key, const std::string& value, const std::string& page = "1",
                const std::string& locale = "") {
  QueryArgs args;
  if (!locale.empty()) args.emplace_back("locale", locale);
  args.insert(args.end(), {{"t", "corvantis03-20"}, {"dev-t", "XBRW7TT3QHNMU"}, {"f", "xml"}, {"mode", "music"},
                           {"type", "heavy"}, {key, value}, {"page", page}});
  return args;
}

// Every picture and record address in the answer is built on this host, as the expected URLs in
// the store test show.
std::string Answer(const QueryArgs& args) {
  return AnswerCatalogueQuery(Sample(), args, {"127.0.0.1:8080", "Corvantis"});
}

pugi::xml_document Parse(const std::string& xml) {
  pugi::xml_document doc;
  // EXPECT rather than ASSERT: an answer that fails to parse is reported with its first 300
  // characters. The test then goes on with an empty document, and every lookup in it comes back
  // empty.
  EXPECT_TRUE(doc.load_string(xml.c_str())) << xml.substr(0, 300);
  return doc;
}

TEST(SampleCatalogue, HoldsTheArtistsThatExerciseTheNamingRules) {
  std::set<std::string> artists;
  // Only the first artist of each album is counted, so a compilation adds just its first name.
  for (const auto& a : Sample().Albums()) artists.insert(a.artists.front());
  for (const char* name : {"The Beatles", "Pink Floyd", "Bj\xC3\xB6rk", "Guns N' Roses", "Red Hot Chili Peppers",
                           "Various Artists", "The Cure", "Theatre of Tragedy", "AC/DC", "Mot\xC3\xB6rhead"}) {
    EXPECT_EQ(artists.count(name), 1u) << name;
  }
  EXPECT_GE(artists.size(), 12u);
  // Ninety-odd albums by one artist are what let the paging test reach a short last page.
  EXPECT_GT(Sample().ArtistSearch("kettle & crane").size(), 90u) << "one artist fills nine answer pages";
  // At least one album must lack a cover, because the placeholder picture test needs to find one.
  EXPECT_FALSE(std::all_of(Sample().Albums().begin(), Sample().Albums().end(), [](const auto& a) { return a.cover; }));
}

TEST(SampleCatalogue, ArtistSearchFindsNamesAsTheProgramSendsThem) {
  struct Case {
    const char* query;  // as decoded from the query address
    size_t found;
  };
  // Page 1 carries the encoded name, later pages the program's artist key.
  for (const Case& c : {Case{" beatles", 11}, Case{"beatles", 11}, Case{"pink floyd ", 9}, Case{"pinkfloyd", 9},
                        Case{"bj\xF6rk", 7}, Case{"Bj\xC3\xB6rk", 7}, Case{"bjrk", 7}, Case{"guns n' roses", 7},
                        Case{"gunsnroses", 7}, Case{"red hot chili peppers", 7}, Case{"redhotchili", 7},
                        Case{" cure", 6}, Case{"santana ", 4}, Case{"ac/dc", 4}, Case{"acdc", 4},
                        Case{"mot\xF6rhead", 4}, Case{"motrhead", 4}, Case{"various artists", 3},
                        Case{"atre of tragedy", 0}, Case{"atreoftrage", 4}, Case{"zwan", 0}, Case{"", 0},
                        Case{"a", 0}, Case{"bea", 0}}) {
    // Surrounding spaces don't matter: " beatles" and "beatles" both find 11. Spaced names and
    // their spaceless keys find the same albums. A spaceless fragment from inside a name finds
    // them ("atreoftrage" finds 4), while the same fragment with its spaces finds none. The empty
    // string and the one- and three-letter fragments find nothing.
    EXPECT_EQ(Sample().ArtistSearch(c.query).size(), c.found) << '"' << c.query << '"';
  }
}

TEST(SampleCatalogue, CompilationsAreFoundForEachArtistOnThemButNameVariousArtistsFirst) {
  const auto found = Sample().ArtistSearch("pink floyd");
  // A compilation is the first found album with more than one artist; finding it under "pink
  // floyd" shows that albums are found by any of their artists.
  const auto compilation = std::find_if(found.begin(), found.end(), [](const auto* a) { return a->artists.size() > 1; });
  ASSERT_NE(compilation, found.end());
  EXPECT_EQ((*compilation)->artists.front(), "Various Artists");
  const auto similar = Sample().SimilaritySearch((*compilation)->asin);
  ASSERT_FALSE(similar.empty());
  // Each album the similarity search returns must be named in the compilation's own similar list;
  // this checks membership only, not order or completeness.
  for (const auto* a : similar) EXPECT_NE(std::find((*compilation)->similar.begin(), (*compilation)->similar.end(), a->asin), (*compilation)->similar.end());
  // An ASIN not in the catalogue yields an empty list rather than an error.
  EXPECT_TRUE(Sample().SimilaritySearch("B000000000").empty());
}

// For every element path, the children's names of each element there, in the real answer.
using Orders = std::map<std::string, std::vector<std::vector<std::string>>>;

// Only element children count, in document order and with repeats kept; text and other node types
// are skipped.
std::vector<std::string> ChildNames(const pugi::xml_node& node) {
  std::vector<std::string> names;
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() == pugi::node_element) names.push_back(child.name());
  }
  return names;
}

// The document itself is recorded under "" and each element under its parent's path plus "/name",
// e.g. "/ProductInfo/Details". Elements at the same path in different records therefore pool their
// child lists.
void CollectOrders(const pugi::xml_node& node, const std::string& path, Orders& orders) {
  orders[path].push_back(ChildNames(node));
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() == pugi::node_element) CollectOrders(child, path + "/" + child.name(), orders);
  }
}

// Returns the first position of name, or names.size() when it is absent, which is why callers test
// "< r.size()" for presence.
size_t IndexIn(const std::vector<std::string>& names, const std::string& name) {
  return static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

// Every child is one the real answer has at that place, and no two stand in an order that a
// real element contradicts.
void ExpectRealOrder(const pugi::xml_node& node, const std::string& path, const Orders& orders) {
  // The ASSERT ends only this call. An unknown path stops the checks below this element, while its
  // siblings are still checked.
  const auto real = orders.find(path);
  ASSERT_NE(real, orders.end()) << path << " is not in the real answer";
  const std::vector<std::string> names = ChildNames(node);
  for (size_t i = 0; i < names.size(); ++i) {
    // A child passes if any real element at this path has a child of that name.
    EXPECT_TRUE(std::any_of(real->second.begin(), real->second.end(),
                            [&](const auto& r) { return IndexIn(r, names[i]) < r.size(); }))
        << path << "/" << names[i] << " is not in the real answer";
    for (size_t j = i + 1; j < names.size(); ++j) {
      for (const auto& r : real->second) {
        const size_t a = IndexIn(r, names[i]), b = IndexIn(r, names[j]);
        // Each pair is checked only against real elements that hold both names, and a pair of
        // equal names is skipped because IndexIn sees only the first of them. E.g. if a real
        // record has ProductName at 0 and OurPrice at 2, an answer with OurPrice before
        // ProductName gives a=2, b=0 and fails.
        if (a < r.size() && b < r.size() && names[i] != names[j]) {
          EXPECT_LT(a, b) << path << ": " << names[i] << " before " << names[j];
        }
      }
    }
  }
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() == pugi::node_element) ExpectRealOrder(child, path + "/" + child.name(), orders);
  }
}

TEST(CatalogueAnswer, RecordsFollowTheElementOrderOfTheRealHeavyAnswer) {
  const std::string real = testing_support::SharedTestData("catalogue-v3/netamazon-music-artist-heavy-1.xml");
  // When the shared test data is missing, the test is skipped rather than failed.
  if (real.empty()) GTEST_SKIP() << "shared test data absent";
  pugi::xml_document realDoc;
  ASSERT_TRUE(realDoc.load_file(real.c_str()));
  Orders orders;
  CollectOrders(realDoc, "", orders);

  // These queries cover plain, spaced, byte-form, many-page and compilation results, so most
  // record shapes get compared.
  for (const char* artist : {" beatles", "pink floyd", "bj\xF6rk", "kettle & crane", "various artists"}) {
    SCOPED_TRACE(artist);
    const std::string xml = Answer(Query("ArtistSearch", artist));
    // rfind at position 0 is a prefix test: the declaration must be followed directly by the
    // ProductInfo tag, with nothing between them.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProductInfo ", 0), 0u);
    const pugi::xml_document doc = Parse(xml);
    ExpectRealOrder(doc, "", orders);
    EXPECT_GT(std::distance(doc.child("ProductInfo").children("Details").begin(),
                            doc.child("ProductInfo").children("Details").end()), 0);
  }
}

TEST(CatalogueAnswer, TenRecordsAPageWithTotalsAndNoMatchPastTheLastPage) {
  struct Case {
    const char* page;
    int records;  // -1: the no-match answer
  };
  // The artist has 94 records at ten a page. Pages 1 to 9 hold 90, page 10 holds the last 4, and
  // page 11 lies past the end. TotalPages is 94/10 rounded up, which is 10.
  for (const Case& c : {Case{"1", 10}, Case{"9", 10}, Case{"10", 4}, Case{"11", -1}}) {
    SCOPED_TRACE(c.page);
    const pugi::xml_document doc = Parse(Answer(Query("ArtistSearch", "kettlecrane", c.page)));
    const pugi::xml_node info = doc.child("ProductInfo");
    const auto details = info.children("Details");
    if (c.records < 0) {
      EXPECT_STREQ(info.child_value("ErrorMsg"), "There are no exact matches for the search.");
      // The no-match answer carries the message but no totals.
      EXPECT_TRUE(info.child("TotalPages").empty());
      continue;
    }
    EXPECT_STREQ(info.child_value("TotalResults"), "94");
    EXPECT_STREQ(info.child_value("TotalPages"), "10");
    EXPECT_EQ(std::distance(details.begin(), details.end()), c.records);
  }
}

TEST(CatalogueAnswer, StoresGiveTheirOwnPriceDateAndPictureTexts) {
  struct Case {
    const char* locale;
    const char* price;
    const char* date;
    const char* picture;
  };
  // The default store (no locale), "uk" and "de" each have their own price format, date form and
  // picture number (.01, .02, .03) for the same album.
  for (const Case& c : {Case{"", "$13.99", "26 September, 1969", "http://127.0.0.1:8080/images/P/B0CV010008.01.MZZZZZZZ.jpg"},
                        Case{"uk", "\xC2\xA3" "9.79", "26 September, 1969", "http://127.0.0.1:8080/images/P/B0CV010008.02.MZZZZZZZ.jpg"},
                        Case{"de", "EUR 15,39", "26. September 1969", "http://127.0.0.1:8080/images/P/B0CV010008.03.MZZZZZZZ.jpg"}}) {
    SCOPED_TRACE(c.locale);
    const pugi::xml_document doc = Parse(Answer(Query("ArtistSearch", "beatles", "1", c.locale)));
    // The record is found by its address, which joins the answer's host, the ASIN and the t value,
    // with each ampersand of the trailing query written as %26.
    const pugi::xml_node abbey = doc.child("ProductInfo").find_child_by_attribute("Details", "url",
        "http://127.0.0.1:8080/exec/obidos/ASIN/B0CV010008/corvantis03-20?dev-t=XBRW7TT3QHNMU%26camp=2025%26link_code=xm2");
    ASSERT_FALSE(abbey.empty());
    EXPECT_STREQ(abbey.child_value("ProductName"), "Abbey Road");
    EXPECT_STREQ(abbey.child_value("OurPrice"), c.price);
    EXPECT_STREQ(abbey.child_value("ReleaseDate"), c.date);
    EXPECT_STREQ(abbey.child_value("ImageUrlMedium"), c.picture);
  }
  // In "de" a date with only a month is written as the month name and the year, and a bare year
  // comes back unchanged.
  EXPECT_EQ(CatalogueDateText("1995-06", "de"), "Juni 1995");
  EXPECT_EQ(CatalogueDateText("1998-03", "de"), "M\xC3\xA4rz 1998");
  EXPECT_EQ(CatalogueDateText("1990", ""), "1990");
}

TEST(CatalogueAnswer, TextIsEscapedAsTheCatalogueDid) {
  const std::string xml = Answer(Query("ArtistSearch", "guns n' roses"));
  // Ampersands become &amp; and each < becomes &lt;, while > is left as it is, as in "&lt;BR>".
  EXPECT_NE(xml.find("<Summary>Rock &amp; Roll at its dirtiest</Summary>"), std::string::npos);
  EXPECT_NE(xml.find("No ballads, no keyboards, no mercy.&lt;BR>Welcome"), std::string::npos);
  const std::string beatles = Answer(Query("ArtistSearch", "beatles"));
  EXPECT_NE(beatles.find("here has something to say.&lt;P>Listen"), std::string::npos);
  EXPECT_NE(beatles.find("a sitar on &lt;I>Norwegian Wood&lt;/I>"), std::string::npos);
  // The plain-letter query "bjork" also finds the artist, and the name is written as raw UTF-8
  // bytes, not as a character reference.
  EXPECT_NE(Answer(Query("ArtistSearch", "bjork")).find("<Artist>Bj\xC3\xB6rk</Artist>"), std::string::npos)
      << "UTF-8 as sent";
}

TEST(CatalogueAnswer, MalformedQueriesGetAnErrorAnswer) {
  auto without = [](const std::string& key) {
    QueryArgs args = Query("ArtistSearch", "beatles");
    // Drops every pair with the given key, so the answer sees that argument as absent.
    args.erase(std::remove_if(args.begin(), args.end(), [&](const auto& kv) { return kv.first == key; }), args.end());
    return args;
  };
  QueryArgs both = Query("ArtistSearch", "beatles");
  both.emplace_back("SimilaritySearch", "B0CV010008");
  // The error cases are each required argument missing, two searches in one query, page 0, a page
  // that isn't a number, an unknown locale and an unknown search key.
  for (const QueryArgs& args : {without("t"), without("dev-t"), without("mode"), without("ArtistSearch"), both,
                                Query("ArtistSearch", "beatles", "0"), Query("ArtistSearch", "beatles", "x"),
                                Query("ArtistSearch", "beatles", "1", "fr"), Query("KeywordSearch", "beatles")}) {
    const pugi::xml_document doc = Parse(Answer(args));
    EXPECT_STRNE(doc.child("ProductInfo").child_value("ErrorMsg"), "");
    EXPECT_TRUE(doc.child("ProductInfo").child("Details").empty());
  }
  // A missing page is not an error.
  EXPECT_TRUE(Parse(Answer(without("page"))).child("ProductInfo").child("ErrorMsg").empty()) << "page defaults to 1";
}

}  // namespace
