// What the pages show: every outside text escaped, addresses built from the settings only.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "pages.h"

namespace {

// Each setting has a distinct value, so every expected address shows which setting it was built
// from.
own_server::Config Settings() {
  own_server::Config c;
  c.storeHost = "store.example";
  c.associateTag = "tag-20";
  c.imageHost = "img.example:81";
  return c;
}

TEST(PagesTest, EscapesEveryMarkupCharacter) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "plain"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"a & b", "a &amp; b"},
      {"\"onload=x '", "&quot;onload=x &#39;"},
      {"&amp;", "&amp;amp;"},
      {"bj\xC3\xB6rk", "bj\xC3\xB6rk"},
  };
  // The cases cover all five markup characters, text already escaped being escaped again ("&amp;"
  // becomes "&amp;amp;"), and UTF-8 bytes passing through unchanged.
  for (const auto& [in, out] : cases) EXPECT_EQ(own_server::EscapeHtml(in), out) << in;
}

TEST(PagesTest, AddressesComeFromTheSettings) {
  EXPECT_EQ(own_server::ProductAddress(Settings(), "B00000XYZ0"), "http://store.example/exec/obidos/ASIN/B00000XYZ0/tag-20");
  // Every byte but ASCII letters and digits escaped, so no text can end the query or the line.
  EXPECT_EQ(own_server::StoreSearchAddress(Settings(), "AC/DC", "Bj\xC3\xB6rk & Co\r\nX"),
            "http://store.example/exec/obidos/external-search?mode=music&keyword=AC%2FDC%20Bj%C3%B6rk%20%26%20Co%0D%0AX&tag=tag-20");
  EXPECT_EQ(own_server::CoverAddress(Settings(), "B00000XYZ0"), "http://img.example:81/images/P/B00000XYZ0.01.MZZZZZZZ.jpg");
}

TEST(PagesTest, TopPageAndJsonShowHostileTextsAsText) {
  const std::string script = "<script>document.title='x'</script>";
  // The last field is true only for the first entry; the page must show a cover image for that
  // entry and none for the second.
  const std::vector<own_server::TopEntry> top = {{"B000000001", script, "a\"b<i>", 7, true},
                                                  {"B000000002", "quiet & calm", "bj\xC3\xB6rk", 2, false}};
  const std::string page = own_server::TopPage(Settings(), top, 0);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<i>"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;document.title=&#39;x&#39;&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(page.find("a&quot;b&lt;i&gt;"), std::string::npos);
  EXPECT_NE(page.find("quiet &amp; calm"), std::string::npos);
  EXPECT_NE(page.find("<img src=\"http://img.example:81/images/P/B000000001.01.MZZZZZZZ.jpg\""), std::string::npos);
  EXPECT_EQ(page.find("B000000002.01.MZZZZZZZ.jpg"), std::string::npos) << "no report said it has a cover";
  // TopPage was given 0 as its time, and the page shows it as the epoch in UTC, down to the
  // minute.
  EXPECT_NE(page.find("1970-01-01 00:00 UTC"), std::string::npos);

  // The JSON keeps the hostile texts unescaped, because JSON string quoting protects them there.
  // The 1234 passed in comes back unchanged as "since".
  const nlohmann::json json = nlohmann::json::parse(own_server::TopJson(Settings(), top, 1234));
  EXPECT_EQ(json["since"], 1234);
  ASSERT_EQ(json["albums"].size(), 2u);
  EXPECT_EQ(json["albums"][0]["title"], script);
  EXPECT_EQ(json["albums"][0]["artist"], "a\"b<i>");
  EXPECT_EQ(json["albums"][0]["count"], 7);
  EXPECT_EQ(json["albums"][0]["cover"], "http://img.example:81/images/P/B000000001.01.MZZZZZZZ.jpg");
  EXPECT_EQ(json["albums"][1]["artist"], "bj\xC3\xB6rk");
  // An entry without a cover gets null, not an empty string.
  EXPECT_TRUE(json["albums"][1]["cover"].is_null());
}

TEST(PagesTest, DownloadPageListsTheLinksEscaped) {
  own_server::Config c = Settings();
  // With no download links configured, the page says so instead of showing an empty list.
  EXPECT_NE(own_server::DownloadPage(c).find("No download"), std::string::npos);
  c.downloadLinks = {{"Corvantis <2.0m>", "http://example.org/c.exe?a=1&b=2"}};
  const std::string page = own_server::DownloadPage(c);
  // The "&" inside the link's address must appear as "&amp;" in the href, and the "<" and ">" in
  // the link text must be escaped as well.
  EXPECT_NE(page.find("<a href=\"http://example.org/c.exe?a=1&amp;b=2\">Corvantis &lt;2.0m&gt;</a>"), std::string::npos);
  EXPECT_NE(page.find("2.0m"), std::string::npos);
}

}  // namespace
