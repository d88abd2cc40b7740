/*
 * Checks ChooseRowColours as a plain function of row, highlighted row, score colouring, album and
 * marked ASIN, and pins the three table colours. Show renders an optional colour as "r,g,b" or
 * "default", so colours compare as text and failures print readably.
 */
#include "albums/row_colours.h"

#include <gtest/gtest.h>

#include "catalogue/album.h"

namespace {

std::string Show(const std::optional<Rgb>& c) {
  return c ? std::to_string(c->r) + "," + std::to_string(c->g) + "," + std::to_string(c->b) : "default";
}

// Later rules override earlier ones. Row 5, highlighted with score 2, gets text 60,60,255 and the
// scored background instead of the highlight text and the odd-row tint. A score of 4, like a score
// of -1, leaves the row's own colours.
TEST(ChooseRowColours, FollowsTheRulesInOrder) {
  const std::optional<Rgb> none;
  struct Case {
    const char* name;
    int row;
    int highlight;
    bool scoreColours;
    int score;  // -2: no album on the row
    std::string asin;
    std::string marked;
    bool changed;
    std::optional<Rgb> text;
    std::optional<Rgb> background;
  } cases[] = {
      {"row 0, plain list", 0, -1, false, -2, "", "", false, none, none},
      {"row 1, plain list", 1, -1, false, -2, "", "", true, none, kOddRowBackground},
      {"matched track at row 3", 3, 3, false, -2, "", "", true, kHighlightText, kOddRowBackground},
      {"matched track at row 4", 4, 4, false, -2, "", "", true, kHighlightText, none},
      {"plain list ignores albums", 2, -1, false, 3, "A", "A", false, none, none},
      {"score -1 keeps the tint", 1, -1, true, -1, "A", "A", true, none, kOddRowBackground},
      {"score -1 on an even row", 2, -1, true, -1, "A", "A", false, none, none},
      {"no album keeps steps 1 and 2", 3, 3, true, -2, "", "", true, kHighlightText, kOddRowBackground},
      {"chosen album, score 3", 1, -1, true, 3, "A", "A", true, Rgb{0, 0, 255}, kMarkedAlbumBackground},
      {"other album, score 3", 2, -1, true, 3, "B", "A", true, Rgb{0, 0, 255}, kScoredAlbumBackground},
      {"score 0", 0, -1, true, 0, "B", "A", true, Rgb{160, 160, 255}, kScoredAlbumBackground},
      {"score 1", 0, -1, true, 1, "B", "A", true, Rgb{100, 100, 255}, kScoredAlbumBackground},
      {"score 2 overrides red and tint", 5, 5, true, 2, "B", "A", true, Rgb{60, 60, 255}, kScoredAlbumBackground},
      {"ASIN compared case-sensitively", 0, -1, true, 2, "b0x", "B0X", true, Rgb{60, 60, 255}, kScoredAlbumBackground},
      {"empty marked ASIN", 0, -1, true, 1, "B0X", "", true, Rgb{100, 100, 255}, kScoredAlbumBackground},
      {"out-of-range score", 1, -1, true, 4, "A", "A", true, none, kOddRowBackground},
  };
  for (const Case& c : cases) {
    CAlbum album;
    album.SetAsin(c.asin);
    album.m_nScore = c.score;
    // Only the case's score decides whether an album is passed. Its ASIN is compared
    // case-sensitively with the marked one.
    const RowColours colours =
        ChooseRowColours(c.row, c.highlight, c.scoreColours, c.score == -2 ? nullptr : &album, c.marked);
    EXPECT_EQ(colours.changed, c.changed) << c.name;
    EXPECT_EQ(Show(colours.text), Show(c.text)) << c.name;
    EXPECT_EQ(Show(colours.background), Show(c.background)) << c.name;
  }
}

// These values match the tint and score backgrounds that the coloured list's draw test expects
// back from the list.
TEST(ChooseRowColours, TheTableColours) {
  EXPECT_EQ(Show(kOddRowBackground), "230,230,255");
  EXPECT_EQ(Show(kMarkedAlbumBackground), "255,190,190");
  EXPECT_EQ(Show(kScoredAlbumBackground), "255,210,210");
}

}  // namespace
