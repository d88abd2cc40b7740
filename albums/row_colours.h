#pragma once
// The colours of a row of the Albums page's lists, decided while the list draws it: the odd-row
// tint, the marked (red) row, and in album-row mode the album's score and whether it is the
// album chosen for the tags. Later rules override earlier ones.
#include <cstdint>
#include <optional>
#include <string>

class CAlbum;

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Rgb& o) const { return !(*this == o); }
};

// What a row is drawn with; an empty colour keeps the list's default.
struct RowColours {
  // True when any colour was set: the list must take new colours for the row.
  bool changed = false;
  std::optional<Rgb> text;
  std::optional<Rgb> background;
};

inline constexpr Rgb kOddRowBackground{230, 230, 255};
inline constexpr Rgb kHighlightText{255, 0, 0};
inline constexpr Rgb kScoreText[4] = {{160, 160, 255}, {100, 100, 255}, {60, 60, 255}, {0, 0, 255}};
inline constexpr Rgb kMarkedAlbumBackground{255, 190, 190};
inline constexpr Rgb kScoredAlbumBackground{255, 210, 210};

// Row `row` of a list whose red row is `highlightRow` (-1 for none). In album-row mode
// (`scoreColours`) the row's album, when there is one, with a score of 0 to 3 takes its score's
// text colour and the marked or scored background (marked: its ASIN equals `markedAsin`,
// byte for byte).
RowColours ChooseRowColours(int row, std::int32_t highlightRow, bool scoreColours, const CAlbum* album,
                            const std::string& markedAsin);
