/*
 * Checks the genre names and the decoding of genre texts. The name list must match id3lib's
 * published table entry by entry, except for six indices that are spelled otherwise. Bracketed
 * numbers in a text resolve to names, and other texts come back unchanged.
 */
#include <gtest/gtest.h>

// id3lib's own table of the published names, to compare the list against.
#include <id3/globals.h>

#include <map>

#include "tags/genres.h"

namespace {

TEST(Genres, TheListIsThePublishedOneExceptSixSpellings) {
  const std::map<int, std::string> spelledOtherwise = {{40, "Alt. Rock"},   {59, "Gangsta Rap"}, {67, "Psychedelic"},
                                                       {81, "Folk/Rock"},   {84, "Fast-Fusion"}, {123, "A Cappella"}};
  for (int n = 0; n < kGenreCount; ++n) {
    const auto special = spelledOtherwise.find(n);
    EXPECT_EQ(GenreName(n), special != spelledOtherwise.end() ? special->second : ID3_v1_genre_description[n]) << n;
  }
  EXPECT_EQ(GenreName(125), "Dance Hall");
  // Negative indices and indices past the table, up to the full byte value 255, all read as
  // "Unknown".
  for (int n : {-1, 126, 147, 255}) EXPECT_EQ(GenreName(n), "Unknown") << n;
}

TEST(Genres, BracketedNumbersAreDecodedAndOtherTextsKept) {
  // As the table shows, a text is decoded only when it starts with "(". Non-numeric or empty
  // brackets read like "(0)", an unclosed bracket still decodes, and a number too large to parse
  // gives "Unknown". A bare number or a leading space keeps the text as it is.
  const std::map<std::string, std::string> cases = {
      {"(17)", "Rock"},           {"(17)Rock", "Rock"},     {"(40)", "Alt. Rock"}, {"(125)", "Dance Hall"},
      {"(126)", "Unknown"},       {"(200)", "Unknown"},     {"(RX)", "Blues"},     {"(CR)", "Blues"},
      {"()", "Blues"},            {"(0)", "Blues"},         {"(-1)", "Unknown"},   {"(99999999999999)", "Unknown"},
      {"(1)(2)", "Other"},        {"(3)Dance", "Dance"},    {"(4", "Disco"},       {"Rock", "Rock"},
      {"17", "17"},               {"", ""},                 {" (17)", " (17)"},    {"Pop (13)", "Pop (13)"},
  };
  for (const auto& [text, genre] : cases) EXPECT_EQ(DecodeGenre(text), genre) << text;
}

}  // namespace
