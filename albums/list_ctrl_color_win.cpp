/*
 * Colours the list's rows through reflected custom draw. The colours come from ChooseRowColours,
 * given the row number, the highlighted row, the mode, the row's album and the marked ASIN.
 */
#include "albums/list_ctrl_color_win.h"

#include "albums/row_colours.h"

const wnd::MessageMap* CListCtrlColor::GetMessageMap() const {
  static const wnd::MessageMap map(ListView::GetMessageMap(), {wnd::OnReflectedCustomDraw<&CListCtrlColor::OnCustomDraw>()});
  return &map;
}

// Whole rows only: sub-items are not asked for, so a row's colours cover all its columns.
LRESULT CListCtrlColor::OnCustomDraw(NMCUSTOMDRAW& header) {
  // Without this request the list sends no per-item stage, and no row is coloured.
  if (header.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (header.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  auto& draw = reinterpret_cast<NMLVCUSTOMDRAW&>(header);
  // The row's item data; only in album-row mode is it an album pointer.
  const auto* album = reinterpret_cast<const CAlbum*>(header.lItemlParam);
  const RowColours colours = ChooseRowColours(static_cast<int>(header.dwItemSpec), m_nHighlightRow,
                                              m_bScoreColours == 1, album, m_strMarkedAsin);
  if (colours.text) draw.clrText = RGB(colours.text->r, colours.text->g, colours.text->b);
  if (colours.background) {
    draw.clrTextBk = RGB(colours.background->r, colours.background->g, colours.background->b);
  }
  // CDRF_NEWFONT makes the list use the colours just written into the draw structure.
  return colours.changed ? CDRF_NEWFONT : CDRF_DODEFAULT;
}
