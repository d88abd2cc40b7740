// The server's strict reading of what a request carries: the query, the played-title
// report, the buy link, and the configuration.
#include <gtest/gtest.h>

#include "config.h"
#include "prefs/site_settings.h"
#include "query.h"
#include "report.h"
#include "tests/support/test_support.h"

namespace {

using own_server::QueryPairs;

// The cases pin the rules: empty pairs are dropped, a key without "=" gets an empty value, only
// the first "=" splits, "+" means a space while %2B stays "+", hex digits may be in either case,
// and %F6 stays one raw byte. A "%" that is not followed by two hex digits fails the whole query.
TEST(QueryTest, DecodesPairsInOrderAndRefusesMalformedEscapes) {
  struct Case {
    const char* query;
    bool ok;
    QueryPairs pairs;
  };
  const Case cases[] = {
      {"a=1&b=x%20y", true, {{"a", "1"}, {"b", "x y"}}},
      {"b=1+2&a=%2B", true, {{"b", "1 2"}, {"a", "+"}}},
      {"a&=b&c=", true, {{"a", ""}, {"", "b"}, {"c", ""}}},
      {"&&a=1&", true, {{"a", "1"}}},
      {"a=b=c", true, {{"a", "b=c"}}},
      {"t=bj%F6rk&z=%00", true, {{"t", "bj\xF6rk"}, {"z", std::string(1, '\0')}}},
      {"a=%2b&t=bj%f6rk", true, {{"a", "+"}, {"t", "bj\xF6rk"}}},
      {"%4a%4B=%7e", true, {{"JK", "~"}}},
      {"", true, {}},
      {"a=%zz", false, {}},
      {"a=%4", false, {}},
      {"a=%", false, {}},
      {"%g1=x", false, {}},
  };
  for (const Case& c : cases) {
    QueryPairs pairs;
    // The pairs are compared only on success; what a failed parse leaves in them is not checked.
    EXPECT_EQ(own_server::ParseQuery(c.query, pairs), c.ok) << c.query;
    if (c.ok) {
      EXPECT_EQ(pairs, c.pairs) << c.query;
    }
  }
  // Only the first "?" splits the path from the query; a path without "?" gives an empty query.
  EXPECT_EQ(own_server::QueryOf("/own/top20_add.php?a=1?b"), "a=1?b");
  EXPECT_EQ(own_server::QueryOf("/own/top20_add.php"), "");
}

// The parse is checked without stopping the test, so the pairs are returned whatever ParseQuery
// did.
QueryPairs Pairs(const std::string& query) {
  QueryPairs pairs;
  EXPECT_TRUE(own_server::ParseQuery(query, pairs)) << query;
  return pairs;
}

TEST(ReportTest, AcceptsWhatTheProgramSendsAndKeepsItsTextsAsUtf8) {
  own_server::Report r;
  // ParseReport returns an empty string on success and a reason otherwise; the next call sends the
  // fields in another order, so order does not matter.
  ASSERT_EQ(own_server::ParseReport(Pairs("title=abbey%20road&asin=B0CV010008&artist=the%20beatles&preview=1"), r), "");
  EXPECT_EQ(r.title, "abbey road");
  EXPECT_EQ(r.asin, "B0CV010008");
  EXPECT_EQ(r.artist, "the beatles");
  EXPECT_TRUE(r.preview);

  // Windows-1252 bytes: o with diaeresis, the euro sign.
  ASSERT_EQ(own_server::ParseReport(Pairs("preview=0&artist=bj%F6rk&asin=B00000XYZ0&title=%80%20a"), r), "");
  // %F6 becomes U+00F6, stored as the UTF-8 bytes C3 B6, and %80 becomes U+20AC, stored as E2 82
  // AC.
  EXPECT_EQ(r.artist, "bj\xC3\xB6rk");
  EXPECT_EQ(r.title, "\xE2\x82\xAC a");
  EXPECT_FALSE(r.preview);

  // A title cut before "feat." at its start arrives empty.
  EXPECT_EQ(own_server::ParseReport(Pairs("title=&asin=B0CV010008&artist=&preview=0"), r), "");
  // A text of exactly kMaxTextBytes bytes is accepted; one byte more is among the refused queries
  // below.
  EXPECT_EQ(own_server::ParseReport(Pairs("title=" + std::string(own_server::kMaxTextBytes, 'a') +
                                          "&asin=B0CV010008&artist=x&preview=0"),
                                    r),
            "");
}

TEST(ReportTest, RefusesEveryMalformedField) {
  const std::string good = "&artist=x&preview=1";
  const std::string longText(own_server::kMaxTextBytes + 1, 'a');
  // Each query breaks one rule. The accepted album numbers are ten upper-case letters or digits,
  // so lower case, nine or eleven characters, punctuation, NUL and high bytes are all refused.
  // Preview accepts only "0" or "1", texts refuse line feed, DEL and NUL, and the empty query
  // fails because every field is missing.
  const std::string refused[] = {
      // album numbers
      "title=t&asin=b0cv010008" + good, "title=t&asin=B0CV01000" + good, "title=t&asin=B0CV0100088" + good,
      "title=t&asin=B0CV01000%21" + good, "title=t&asin=B0CV01000%00" + good, "title=t&asin=%27%20OR%201%3D1" + good,
      "title=t&asin=..%2F..%2Fetc" + good, "title=t&asin=" + good, "title=t&asin=B0CV01000%C9" + good,
      // preview
      "title=t&asin=B0CV010008&artist=x&preview=2", "title=t&asin=B0CV010008&artist=x&preview=",
      "title=t&asin=B0CV010008&artist=x&preview=01", "title=t&asin=B0CV010008&artist=x&preview=true",
      "title=t&asin=B0CV010008&artist=x&preview=%201",
      // texts
      "title=" + longText + "&asin=B0CV010008" + good, "title=t&asin=B0CV010008&artist=" + longText + "&preview=1",
      "title=a%0Ab&asin=B0CV010008" + good, "title=a%7Fb&asin=B0CV010008" + good, "title=a%00b&asin=B0CV010008" + good,
      // fields missing, repeated or unknown
      "asin=B0CV010008" + good, "title=t" + good, "title=t&asin=B0CV010008&preview=1", "title=t&asin=B0CV010008&artist=x",
      "title=t&title=u&asin=B0CV010008" + good, "title=t&asin=B0CV010008&asin=B0CV010009" + good,
      "title=t&asin=B0CV010008" + good + "&next=http%3A%2F%2Fexample.org", ""};
  for (const std::string& query : refused) {
    own_server::Report r;
    EXPECT_NE(own_server::ParseReport(Pairs(query), r), "") << query;
  }
}

// A buy needs only a valid asin, yet any album and artist sent are still checked (a CR is
// refused), and an unknown or repeated field is refused.
TEST(ReportTest, BuyNeedsOnlyAValidAsin) {
  struct Case {
    const char* query;
    bool ok;
  };
  const Case cases[] = {
      {"album=abbey%20road&asin=B00000XYZ0&artist=beatles", true},
      {"asin=B00000XYZ0", true},
      {"album=x&artist=y", false},
      {"asin=B00000XYZ", false},
      {"asin=http%3A%2F%2Fevil.example%2F", false},
      {"asin=B00000XYZ0&asin=B00000XYZ1", false},
      {"asin=B00000XYZ0&url=http%3A%2F%2Fevil.example%2F", false},
      {"asin=B00000XYZ0&album=a%0Db", false},
  };
  for (const Case& c : cases) {
    own_server::Report buy;
    // The reason must be empty exactly when the case is accepted; on success the album number is
    // copied out.
    const std::string why = own_server::ParseBuy(Pairs(c.query), buy);
    EXPECT_EQ(why.empty(), c.ok) << c.query << ": " << why;
    if (c.ok) {
      EXPECT_EQ(buy.asin, "B00000XYZ0");
    }
  }
}

// A default Config takes the store host and tag from CSiteSettings, so server and program agree
// without any configuration.
TEST(ConfigTest, DefaultsFollowTheProgramsSiteSettings) {
  const own_server::Config c;
  EXPECT_EQ(c.storeHost, CSiteSettings().storeHost);
  EXPECT_EQ(c.associateTag, CSiteSettings().associateTag);
  EXPECT_EQ(c.release, "2.0m");
}

// The file is applied first and every flag afterwards, wherever --config stands: the file's port
// 9000 is overridden by "--port 0", even though that flag comes earlier, and its
// connections_per_address of 4 becomes 2.
TEST(ConfigTest, FileThenFlagsWhereverTheConfigFlagStands) {
  testing_support::TempDir dir;
  const std::string file = dir.File("server.conf");
  testing_support::WriteFileBytes(file,
                                  "# comment\n"
                                  "port = 9000\n"
                                  "base_path = /own/\n"
                                  "release = 2.1b\n"
                                  "download_link = Corvantis 2.1b | http://example.org/c.exe\n"
                                  "download_link = Sources | https://example.org/c.tar.gz\n"
                                  "store_host = store.example:8080\n"
                                  "associate_tag = tag-21\n"
                                  "database = /tmp/x.db\n"
                                  "request_deadline = 3\n"
                                  "connections_per_address = 4\n");
  own_server::Config c;
  std::string error;
  const char* argv[] = {"corvantis-server", "--port", "0", "--config", file.c_str(), "--image-host", "img.example",
                        "--connections-per-address", "2"};
  // The count 9 must match the number of argv entries.
  ASSERT_TRUE(own_server::ParseArguments(9, argv, c, error)) << error;
  ASSERT_TRUE(own_server::CheckConfig(c, error)) << error;
  EXPECT_EQ(c.port, 0);
  EXPECT_EQ(c.basePath, "/own/");
  EXPECT_EQ(c.release, "2.1b");
  ASSERT_EQ(c.downloadLinks.size(), 2u);
  // Each download_link line is split at "|" with the surrounding spaces trimmed, and repeated
  // lines are kept in file order.
  EXPECT_EQ(c.downloadLinks[0].text, "Corvantis 2.1b");
  EXPECT_EQ(c.downloadLinks[1].url, "https://example.org/c.tar.gz");
  EXPECT_EQ(c.storeHost, "store.example:8080");
  EXPECT_EQ(c.associateTag, "tag-21");
  EXPECT_EQ(c.imageHost, "img.example");
  EXPECT_EQ(c.database, "/tmp/x.db");
  EXPECT_EQ(c.requestDeadline, 3);
  EXPECT_EQ(c.connectionsPerAddress, 2);
}

TEST(ConfigTest, ShippedSampleIsValid) {
  own_server::Config c;
  std::string error;
  // The sample file must both parse and pass CheckConfig as shipped.
  const char* argv[] = {"corvantis-server", "--config", SAMPLE_CONFIG};
  ASSERT_TRUE(own_server::ParseArguments(3, argv, c, error)) << error;
  ASSERT_TRUE(own_server::CheckConfig(c, error)) << error;
  EXPECT_EQ(c.release, "2.0m");
  EXPECT_EQ(c.downloadLinks.size(), 1u);
}

TEST(ConfigTest, RefusesWhatNoRequestCouldRepair) {
  struct Case {
    const char* text;
    const char* expected;  // "" when refused
  };
  // The expected value is the resulting base path when the text is accepted, and "" when it is
  // refused. Among the cases, "own" is normalised to "/own/", an unknown key is refused, and so is
  // a line without "=".
  const Case cases[] = {
      {"base_path = own", "/own/"},
      {"base_path = /", "/"},
      {"base_path = /a b/", ""},
      {"base_path = /a\"/", ""},
      {"release = 2.0", "/"},
      {"release = 2.1b-rc", "/"},
      {"release = 2.0m-long", ""},
      {"release = <b>", ""},
      {"release = 2.0 m", ""},
      {"store_host = evil.example/path?", ""},
      {"image_host = a'b", ""},
      {"associate_tag = a&b", ""},
      {"download_link = Click | javascript:alert(1)", ""},
      {"download_link = | http://example.org/", ""},
      {"download_link = no address", ""},
      {"port = 70000", ""},
      {"port = -1", ""},
      {"threads = 0", ""},
      {"request_deadline = 0", ""},
      {"connections_per_address = 0", ""},
      {"colour = blue", ""},
      {"just words", ""},
  };
  for (const Case& k : cases) {
    own_server::Config c;
    std::string error;
    // Short-circuit: CheckConfig runs only on text that ApplyConfigText accepted, and either step
    // may fill `error`.
    const bool ok = own_server::ApplyConfigText(k.text, c, error) && own_server::CheckConfig(c, error);
    // A non-empty expected string means the case must be accepted.
    EXPECT_EQ(ok, *k.expected != 0) << k.text;
    if (ok) {
      EXPECT_EQ(c.basePath, k.expected) << k.text;
    } else {
      EXPECT_NE(error, "") << k.text;
    }
  }
  own_server::Config c;
  std::string error;
  // A flag without its value fails, and so does a config file that cannot be read.
  const char* odd[] = {"corvantis-server", "--port"};
  EXPECT_FALSE(own_server::ParseArguments(2, odd, c, error));
  const char* missing[] = {"corvantis-server", "--config", "/nonexistent/server.conf"};
  EXPECT_FALSE(own_server::ParseArguments(3, missing, c, error));
}

}  // namespace
