/*
 * Table-driven checks of the naming helpers: artist keys, the encoded artist and query terms,
 * file-name and device-name sanitising, query-value encoding, and the cache paths built from an
 * artist and a page number. Each table pairs an input with the exact string expected and runs it
 * through one function. The input is streamed into the failure message, so a mismatch names its
 * own case. The cache-path tests make a temporary directory current, because CacheFileName returns
 * paths under the relative "cache" folder and creates the folders of each path it returns.
 */
#include "catalogue/naming.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/files.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedCurrentDir;
using testing_support::TempDir;

// One table row: the text given to the function under test and the exact string it must return.
struct Case {
  std::string in;
  std::string out;
};

// The cases pin down the key. A leading "the" is dropped, even inside a word ("theatre" gives
// "atre"). Only ASCII letters and digits are kept, lowered, and the key stops at the first
// bracket. At most eleven characters are kept: "Red Hot Chili Peppers" keeps "redhotchilipeppers"
// and cuts it to "redhotchili". That cap is why both "Another Brick" parts share one key.
TEST(NamingTest, ArtistKey) {
  const Case cases[] = {
      {"The Beatles", "beatles"},
      {"Red Hot Chili Peppers", "redhotchili"},
      {"Bj\xF6rk", "bjrk"},
      {"Guns N' Roses (Live)", "gunsnroses"},
      {"Yesterday (Remastered 2009)", "yesterday"},
      {"Another Brick in the Wall, Part 1", "anotherbric"},
      {"Another Brick in the Wall, Part 2", "anotherbric"},
      {"AC/DC", "acdc"},
      {"theatre", "atre"},
      {"Blink [182]", "blink"},
      {"PINK floyd 2", "pinkfloyd2"},
      // The last letter and digit of each range, in both cases.
      {"ZZ Top", "zztop"},
      {"Jazz 0-9", "jazz09"},
      // Nothing to keep: the whole lowered text, a dropped "the" included.
      {"The", ""},
      {"", ""},
      {"!!!", "!!!"},
      {"(Live)", "(live)"},
      {"The ?", " ?"},
      // Only ASCII letters change case.
      {"\xC9\xC9", "\xC9\xC9"},
  };
  // Streaming c.in after the check puts the failing input into the message.
  for (const Case& c : cases) EXPECT_EQ(MakeArtistKey(c.in), c.out) << c.in;
}

// The cases show that the leading "the" goes but its space stays, as "%20". Text is cut before "
// feat." or " ft." and before a bracket that is not the first character. When both markers appear,
// " feat." is where the cut falls. é, è, ê and à become plain letters, while other high bytes are
// kept as %XX, and every other non-alphanumeric byte is encoded, for example "-" as %2D.
TEST(NamingTest, ArtistQuery) {
  const Case cases[] = {
      {"The Cure", "%20cure"},
      {"Santana feat. Rob Thomas", "santana%20"},
      {"Pink Floyd (Remastered)", "pink%20floyd%20"},
      {"Pink Floyd", "pink%20floyd"},
      {"Theatre of Tragedy", "atre%20of%20tragedy"},
      {"Guns N' Roses", "guns%20n%27%20roses"},
      {"Simon & Garfunkel", "simon%20%26%20garfunkel"},
      {"M\xF6tley Cr\xFC" "e", "m%F6tley%20cr%FCe"},
      {"Beyonc\xE9", "beyonce"},
      {"ZZ Top 0-9", "zz%20top%200%2D9"},
      {"Az Yz", "az%20yz"},
      {"D\xE9j\xE0 Vu \xE8\xEA\xE2", "deja%20vu%20eea"},
      {"Artist ft. One", "artist%20"},
      {"Artist ft. One feat. Two", "artist%20ft%2E%20one%20"},
      // A bracket at the very start is encoded; once something is written it ends the text.
      {"(hed) p.e.", "%28hed%29%20p%2Ee%2E"},
      {"[x] [y]", "%5Bx%5D%20"},
      {"\xC9" "dith Piaf", "%C9dith%20piaf"},
      {"The", ""},
      {"feat. Someone", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeArtistQuery(c.in), c.out) << c.in;
}

// Unlike the artist query, this keeps a leading "the", leaves é as %E9 and encodes brackets rather
// than cutting at them. The " feat." and " ft." cuts are the same as in the artist query, and a
// term that begins with one of them encodes to nothing.
TEST(NamingTest, QueryTerm) {
  const Case cases[] = {
      {"Daft Punk", "daft%20punk"},
      {"AC/DC", "ac%2Fdc"},
      {"Guns N' Roses", "guns%20n%27%20roses"},
      {"Santana feat. Rob Thomas", "santana%20"},
      {"Artist ft. One feat. Two", "artist%20ft%2E%20one%20"},
      {"Artist ft. One", "artist%20"},
      {"The Cure", "the%20cure"},
      {"Caf\xE9", "caf%E9"},
      {"ZZ Top 0-9", "zz%20top%200%2D9"},
      {"Az Yz", "az%20yz"},
      {"a\tb", "a%09b"},
      {"Yesterday (Live)", "yesterday%20%28live%29"},
      {"feat. X", ""},
      {"ft. X", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeQueryTerm(c.in), c.out) << c.in;
}

TEST(NamingTest, FileNameSafe) {
  const Case cases[] = {
      {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
      {"Pink Floyd - Time.mp3", "Pink Floyd - Time.mp3"},
      {"Bj\xF6rk's #1 (live)", "Bj\xF6rk's #1 (live)"},
      {"..", ".."},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeFileNameSafe(c.in), c.out) << c.in;
}

// An underscore is put in front only when the part before the first dot, or the whole name, is one
// of CON, PRN, AUX or NUL, or COM or LPT followed by a single digit from 1 to 9, in any letter
// case.
TEST(NamingTest, DeviceNameSafe) {
  const Case cases[] = {
      {"CON", "_CON"},
      {"con.cv", "_con.cv"},
      {"Prn.txt", "_Prn.txt"},
      {"aux.tar.gz", "_aux.tar.gz"},
      {"NUL", "_NUL"},
      {"com1.mp3", "_com1.mp3"},
      {"COM9", "_COM9"},
      {"lPt1.cv", "_lPt1.cv"},
      {"LPT9.jpg", "_LPT9.jpg"},
      // Not device names: other digits, longer or shorter bases, the name further on.
      {"com0.cv", "com0.cv"},
      {"lpt10.cv", "lpt10.cv"},
      {"com.cv", "com.cv"},
      {"console.cv", "console.cv"},
      {"con_1.cv", "con_1.cv"},
      {"CON_B.cv", "CON_B.cv"},
      {"x.con", "x.con"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeDeviceNameSafe(c.in), c.out) << c.in;
}

// ASCII letters and digits keep their case. Every other byte, "%" and high bytes included, becomes
// % followed by two uppercase hex digits: "&" becomes %26 and é becomes %E9.
TEST(NamingTest, QueryValue) {
  const Case cases[] = {
      {"B00005NFGT", "B00005NFGT"},
      {"azAZ09", "azAZ09"},
      {"thermals", "thermals"},
      {"B0&page=9 #", "B0%26page%3D9%20%23"},
      {"a%b\xE9", "a%25b%E9"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeQueryValue(c.in), c.out) << c.in;
}

// Builds the expected paths with the platform's separator, so the expectations hold whichever
// separator files::kPathSeparator is.
std::string Joined(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty()) out += files::kPathSeparator;
    out += part;
  }
  return out;
}

// Expected cache path for one artist and page, as CacheFileName should return it.
struct CacheCase {
  std::string artist;
  int page;
  std::string path;
};

TEST(NamingTest, CacheFileNameMakesTheFoldersOfItsPath) {
  const CacheCase cases[] = {
      {"The Beatles", 2, Joined({"cache", "b", "beatles_2.cv"})},
      {"Pink Floyd", 1, Joined({"cache", "p", "pinkfloyd_1.cv"})},
      {"B00005NFGT", 1, Joined({"cache", "b", "b00005nfgt_1.cv"})},
      {"The", 1, Joined({"cache", "_1.cv"})},
      // Keys without letters or digits are made file-name safe.
      {"???", 3, Joined({"cache", "_", "____3.cv"})},
      {"/", 1, Joined({"cache", "_", "__1.cv"})},
      {"..", 1, Joined({"cache", ".", ".._1.cv"})},
  };
  TempDir dir;
  ScopedCurrentDir cwd(dir.path());
  // Canonical form, so the comparison in the loop does not trip over a temporary directory reached
  // through a link.
  const fs::path cache = fs::canonical(dir.path()) / "cache";
  for (const CacheCase& c : cases) {
    const std::string path = CacheFileName(c.artist, c.page);
    EXPECT_EQ(path, c.path) << c.artist;
    // CacheFileName itself must have created the folder the file goes in.
    EXPECT_TRUE(fs::is_directory(fs::path(path).parent_path())) << path;
    testing_support::WriteFileBytes(path, "x");
    const fs::path written = fs::canonical(path);
    // A relative path containing ".." would mean the file landed outside the cache folder. For the
    // ".." artist, the folder "." resolves to the cache folder itself.
    EXPECT_EQ(written.parent_path().lexically_relative(cache).string().find(".."), std::string::npos) << path;
  }
}

// "Zwan" and "zwan" share a key, so both give the same path. Asking for the name a second time
// must leave the bytes already written in that file as they are.
TEST(NamingTest, CacheFileNameKeepsExistingFiles) {
  TempDir dir;
  ScopedCurrentDir cwd(dir.path());
  const std::string path = CacheFileName("Zwan", 1);
  testing_support::WriteFileBytes(path, "page one");
  EXPECT_EQ(CacheFileName("zwan", 1), path);
  EXPECT_EQ(testing_support::ReadFileBytes(path), "page one");
}

}  // namespace
