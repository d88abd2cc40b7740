#pragma once
// The report list of the Albums page that colours whole rows while the system draws them:
// tinted odd rows, a red marked row and, in album-row mode, rows coloured by their album's
// score with the album chosen for the tags on a stronger background (ChooseRowColours).
#include <cstdint>
#include <string>

#include "wnd/controls.h"

class CListCtrlColor : public wnd::ListView {
 public:
  // The row drawn with red text; -1 for none.
  std::int32_t m_nHighlightRow = -1;
  // 1: album-row mode, each row's item data is its CAlbum (or null).
  std::int32_t m_bScoreColours = 0;
  // The ASIN of the album whose row gets the stronger background in album-row mode.
  std::string m_strMarkedAsin;

 protected:
  const wnd::MessageMap* GetMessageMap() const override;

 private:
  LRESULT OnCustomDraw(NMCUSTOMDRAW& draw);
};
