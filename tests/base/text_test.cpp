#include <gtest/gtest.h>

#include "base/text.h"

namespace {

TEST(Text, Utf8ToAnsiMapsCodePage1252AndReplacesTheRest) {
  struct Case {
    const char* utf8;
    const char* ansi;
  } cases[] = {
      {"Bj\xC3\xB6rk", "Bj\xF6rk"},               // ö is 0xF6
      {"\xE2\x82\xAC 5", "\x80 5"},               // the euro sign sits at 0x80
      {"Motorhead \xE2\x80\x93 Ace", "Motorhead \x96 Ace"},
      {"\xD0\x96", "?"},                          // Cyrillic: not in the code page
      {"\xC4\x80", "?"},                          // no look-alike: U+0100 is not "A"
      {"\xF0\x9F\x8E\xB5!", "?\?!"},              // outside the BMP: a '?' for each UTF-16 half
      {"a\xC3", "a?"},                            // cut sequence
      {"\xC0\xAF", "??"},                         // overlong form
      {"plain", "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(text::AnsiFromUtf8(c.utf8), c.ansi) << c.utf8;
}

TEST(Text, AnsiRoundTripsThroughUtf8AndWide) {
  std::string all;
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  EXPECT_EQ(text::AnsiFromUtf8(text::Utf8FromAnsi(all)), all);
  EXPECT_EQ(text::AnsiFromWide(text::WideFromAnsi(all)), all);
  EXPECT_EQ(text::WideFromAnsi("\x80\xE9"), u"\u20AC\u00E9");
}

}  // namespace
