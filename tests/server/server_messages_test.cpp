/*
 * Tests the client side of the server protocol: the addresses built from a base URL, which answers
 * to the version request name another release, how a played album becomes a report address, and
 * when a report claims a preview.
 */
#include "server/server_messages.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/album.h"
#include "catalogue/naming.h"
#include "tests/support/test_support.h"

namespace {

TEST(ServerMessages, Addresses) {
  EXPECT_EQ(VersionRequestUrl("http://127.0.0.1:8081/own/"), "http://127.0.0.1:8081/own/misc/version2");
  EXPECT_EQ(DownloadPageUrl("http://www.corvantis.net/"), "http://www.corvantis.net/download.php");
}

TEST(ServerMessages, OnlyAnotherFourCharacterReleaseCounts) {
  struct Case {
    std::string answer;
    bool other;
  };
  // The cases show the rule: the text up to the first NUL byte must be exactly four characters and
  // differ from "2.0m". So "2.1b\0junk" counts, while "2.1\0b" (three characters before the NUL),
  // "2.1b5" and a line ending after the release do not.
  const Case cases[] = {
      {"2.0m", false},
      {"2.1b", true},
      {"2.0M", true},
      {"3.0 ", true},
      {"2.0", false},
      {"2.0m\n", false},
      {"2.0m\r\n", false},
      {"2.1b5", false},
      {"", false},
      {"<html><body>404</body></html>", false},
      {std::string("2.1b\0junk", 9), true},
      {std::string("2.1\0b", 5), false},
  };
  for (const Case& c : cases) EXPECT_EQ(NamesOtherRelease(c.answer), c.other) << c.answer;
}

TEST(ServerMessages, ReportEncodesTheTextsAndKeepsTheAsin) {
  CAlbum album;
  album.SetProductName("Supernatural feat. Guests");
  album.SetAsin("B00000XYZ0");
  album.SetArtist("Guns N' Roses");
  // The title is lower-cased and cut before "feat.", keeping the space before it. The artist is
  // lower-cased with its apostrophe encoded as %27, and the ASIN is sent with its case unchanged.
  EXPECT_EQ(PlayedTitleReportUrl("http://own.test/", album, true),
            "http://own.test/top20_add.php?title=supernatural%20&asin=B00000XYZ0&artist=guns%20n%27%20roses&preview=1");
  album.SetProductName("A&preview=1#");
  album.SetAsin("B0&preview=1");
  album.SetArtist("");
  // The "&", "=" and "#" in the title and the ASIN are percent-encoded, so neither can add a
  // parameter or end the query. An empty artist still sends "artist=", and false becomes
  // preview=0.
  EXPECT_EQ(PlayedTitleReportUrl("http://own.test/", album, false),
            "http://own.test/top20_add.php?title=a%26preview%3D1%23&asin=B0%26preview%3D1&artist=&preview=0");
}

TEST(ServerMessages, PreviewOnlyForAPictureOfAtLeast1000Bytes) {
  testing_support::TempDir folder;
  testing_support::ScopedCurrentDir inFolder(folder.path());
  CAlbum album;
  album.SetArtistKey("santana");
  album.SetAsin("B0CV080003");
  EXPECT_FALSE(HasPreviewPicture(album)) << "no file";
  CacheFileNameOfKey("santana", 1);  // makes the album's cache folder
  // The limit is exactly 1000 bytes: 999 is refused and 1000 accepted. The last case rewrites the
  // same file empty, so a picture that is present but empty is refused too.
  for (const auto& [bytes, preview] : {std::pair{size_t{999}, false}, {size_t{1000}, true}, {size_t{0}, false}}) {
    testing_support::WriteFileBytes(album.GetPictureFileName(), std::string(bytes, 'x'));
    EXPECT_EQ(HasPreviewPicture(album), preview) << bytes;
  }
}

}  // namespace
