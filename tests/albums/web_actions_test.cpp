/*
 * Checks the web actions' address builders against fixed site settings: the store's buy addresses,
 * the lyrics and biography searches, the menu texts naming the sites, the web-address test and the
 * missing-program check. Each case compares an exact string, so every escape and lowercase letter
 * in an expected value is part of the rule.
 */
#include "albums/web_actions.h"

#include <gtest/gtest.h>

#include "catalogue/album.h"
#include "prefs/site_settings.h"

namespace {

// Hosts that say where each piece of an address comes from.
CSiteSettings Sites() {
  // Every host and name differs, so an expected address shows which setting each of its parts came
  // from; buy_music.php follows ownServerBase directly, so the base keeps its trailing slash.
  CSiteSettings site;
  site.storeHost = "store.test";
  site.associateTag = "tag-20";
  site.ownServerBase = "http://own.test/dir/";
  site.searchHost = "search.test";
  site.lyricsSiteAHost = "lyrics-a.test";
  site.lyricsSiteBHost = "lyrics-b.test";
  site.encyclopediaHost = "wiki.test";
  site.lyricsSiteAName = "Lyrics A";
  site.lyricsSiteBName = "Lyrics B";
  site.encyclopediaName = "The Wiki";
  return site;
}

void Fill(CAlbum& album, const char* title, const char* asin, const char* artist, const char* details) {
  album.SetProductName(title);
  album.SetAsin(asin);
  album.SetArtist(artist);
  album.SetDetailsUrl(details);
}

TEST(WebActions, BuyAddresses) {
  const CSiteSettings site = Sites();
  const std::string home = "http://store.test/exec/obidos/redirect-home/tag-20";
  EXPECT_EQ(StoreHomeUrl(site), home);
  // With no album, both buy actions fall back to the store home built from storeHost and
  // associateTag.
  EXPECT_EQ(BuyNewUrl(site, nullptr), home);
  EXPECT_EQ(BuyUsedUrl(site, nullptr), home);

  struct Case {
    const char* title;
    const char* asin;
    const char* artist;
    const char* details;
    const char* buyNew;
    const char* buyUsed;
  };
  // Title and artist come out lowercased and percent-encoded, with every tested punctuation mark
  // escaped, dots and slashes included, while the ASIN keeps its case. An artist is cut at "
  // feat.", keeping the space, so "Santana feat. Rob Thomas" gives "santana%20". Buy Used hands
  // over the details address only when it is a web address, and an upper-case HTTPS scheme passes;
  // a file URL, a Windows path or an empty string gives the store home.
  const Case cases[] = {
      {"Supernatural", "B00000XYZ0", "Santana feat. Rob Thomas", "http://store.test/exec/obidos/ASIN/B00000XYZ0/x?a=1%26b",
       "http://own.test/dir/buy_music.php?album=supernatural&asin=B00000XYZ0&artist=santana%20",
       "http://store.test/exec/obidos/ASIN/B00000XYZ0/x?a=1%26b"},
      {"G N' R Lies", "b0cv040002", "Guns N' Roses", "HTTPS://store.test/p",
       "http://own.test/dir/buy_music.php?album=g%20n%27%20r%20lies&asin=b0cv040002&artist=guns%20n%27%20roses",
       "HTTPS://store.test/p"},
      // Whatever an answer carries, it cannot leave the query or the own server.
      {"A&asin=X#", "B0&x=1/../@evil.test", "Caf\xE9 / Bar", "file:///C:/windows/system32/calc.exe",
       "http://own.test/dir/buy_music.php?album=a%26asin%3Dx%23&asin=B0%26x%3D1%2F%2E%2E%2F%40evil%2Etest"
       "&artist=caf%E9%20%2F%20bar",
       "http://store.test/exec/obidos/redirect-home/tag-20"},
      {"", "", "", "", "http://own.test/dir/buy_music.php?album=&asin=&artist=",
       "http://store.test/exec/obidos/redirect-home/tag-20"},
      {"X", "B1", "Y", "C:\\Program Files\\tool.exe", "http://own.test/dir/buy_music.php?album=x&asin=B1&artist=y",
       "http://store.test/exec/obidos/redirect-home/tag-20"},
  };
  for (const Case& c : cases) {
    CAlbum album;
    Fill(album, c.title, c.asin, c.artist, c.details);
    EXPECT_EQ(BuyNewUrl(site, &album), c.buyNew) << c.title;
    EXPECT_EQ(BuyUsedUrl(site, &album), c.buyUsed) << c.details;
  }
}

TEST(WebActions, SearchAddresses) {
  const CSiteSettings site = Sites();
  const std::string start = "http://search.test/search?hl=en&ie=UTF-8&oe=UTF-8&q=";
  // The query sits between start and lucky; lucky opens with the closing quote of the last term,
  // so each query below ends on an open %22.
  const std::string lucky = "%22&btnI=I%27m+Feeling+Lucky";
  struct Case {
    WebSearch search;
    const char* artist;
    const char* title;
    std::string query;
  };
  // Plain lyrics searches the word lyrics twice, then the quoted artist and title; a site variant
  // puts site:host in place of the first word. Biography takes only the artist, and its
  // encyclopedia variant puts site:host in place of the word biography. " ft." cuts a title as "
  // feat." cuts an artist.
  const Case cases[] = {
      {WebSearch::kLyrics, "Daft Punk", "One More Time", "lyrics+lyrics+%22daft%20punk%22+%22one%20more%20time"},
      {WebSearch::kLyricsSiteA, "AC/DC", "T.N.T.", "site:lyrics-a.test+lyrics+%22ac%2Fdc%22+%22t%2En%2Et%2E"},
      {WebSearch::kLyricsSiteB, "Santana feat. Rob Thomas", "Smooth ft. X",
       "site:lyrics-b.test+lyrics+%22santana%20%22+%22smooth%20"},
      {WebSearch::kBiography, "Guns N' Roses", "ignored", "biography+%22guns%20n%27%20roses"},
      {WebSearch::kBiographyEncyclopedia, "Bj\xF6rk", "", "site:wiki.test+%22bj%F6rk"},
      // Nothing playing: the search is opened all the same.
      {WebSearch::kLyrics, "", "", "lyrics+lyrics+%22%22+%22"},
      {WebSearch::kBiography, "", "", "biography+%22"},
      {WebSearch::kLyrics, "a\tb", "x&q=evil#", "lyrics+lyrics+%22a%09b%22+%22x%26q%3Devil%23"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WebSearchUrl(site, c.search, c.artist, c.title), start + c.query + lucky) << c.query;
  }
}

TEST(WebActions, MenuTextsNameTheSites) {
  const CSiteSettings site = Sites();
  // Only the three site searches are named; plain Lyrics gets an empty text.
  EXPECT_EQ(WebSearchMenuText(site, WebSearch::kLyricsSiteA), "Lyrics from Lyrics A");
  EXPECT_EQ(WebSearchMenuText(site, WebSearch::kLyricsSiteB), "Lyrics from Lyrics B");
  EXPECT_EQ(WebSearchMenuText(site, WebSearch::kBiographyEncyclopedia), "Biography from The Wiki");
  EXPECT_EQ(WebSearchMenuText(site, WebSearch::kLyrics), "");
  // Default settings still give the encyclopedia a name.
  EXPECT_EQ(WebSearchMenuText(CSiteSettings(), WebSearch::kBiographyEncyclopedia), "Biography from Wikipedia");
}

TEST(WebActions, OnlyWebAddressesAreWebAddresses) {
  struct Case {
    const char* url;
    bool web;
  };
  // Only http or https in any case, followed by a non-empty host, is accepted, and a port or
  // percent escapes may follow. User info, a backslash, a space, a line break, any other scheme, a
  // bare host name and the empty string are refused.
  const Case cases[] = {
      {"http://www.example.com/", true},
      {"https://www.example.com", true},
      {"HTTP://127.0.0.1:8081/own/download.php", true},
      {"http://host?q=a%20b", true},
      {"http://", false},
      {"http:///path", false},
      {"http://:80/", false},
      {"https://user@host/", false},
      {"http://host\\evil/", false},
      {"http://host/a b", false},
      {"http://host/\r\nx", false},
      {"ftp://host/", false},
      {"file:///C:/windows/notepad.exe", false},
      {"javascript:alert(1)", false},
      {"C:\\windows\\notepad.exe", false},
      {"www.example.com", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsWebAddress(c.url), c.web) << c.url;
}

TEST(WebActions, ProgramMissingOnlyForTheFourResults) {
  // Exactly these four results count as a missing program; the other values, small or large, do
  // not.
  for (std::intptr_t result : {0, 2, 3, 11}) EXPECT_TRUE(IsProgramMissing(result)) << result;
  for (std::intptr_t result : {1, 5, 8, 26, 27, 28, 29, 30, 31, 32, 33, 42}) EXPECT_FALSE(IsProgramMissing(result)) << result;
}

}  // namespace
