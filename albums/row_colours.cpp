/*
 * Builds a list row's colours by applying the odd-row, highlight and album-score rules in turn,
 * each later rule overriding colours set before it.
 */
#include "albums/row_colours.h"

#include "catalogue/album.h"

RowColours ChooseRowColours(int row, std::int32_t highlightRow, bool scoreColours, const CAlbum* album,
                            const std::string& markedAsin) {
  RowColours colours;
  if (row % 2 != 0) {
    colours.background = kOddRowBackground;
    colours.changed = true;
  }
  if (row == highlightRow) {
    colours.text = kHighlightText;
    colours.changed = true;
  }
  if (scoreColours && album) {
    const int score = album->m_nScore;
    // A score outside 0 to 3 would index past kScoreText, so the colours from the earlier rules
    // stand.
    if (score < 0 || score > 3) return colours;
    colours.text = kScoreText[score];
    colours.background = album->GetAsin() == markedAsin ? kMarkedAlbumBackground : kScoredAlbumBackground;
    colours.changed = true;
  }
  return colours;
}
