#pragma once
// The Reviews page: the current album's customer reviews, one at a time, Previous and Next
// stepping round them.
#include <cstdint>

#include "albums/album_view.h"
#include "layout/resizable_page_win.h"
#include "res/resource.h"
#include "wnd/controls.h"
#include "wnd/handles.h"

class CReviewsTab : public CResizablePage, public IAlbumView {
 public:
  CReviewsTab() : CResizablePage(IDD_REVIEWS) {}

  // Starts at the album's first review; an album without reviews is kept as none. Returns 0.
  int SetAlbum(CAlbum* album) override;
  // Fills the three lines; 1 when a review is shown, 0 for none or before the page has painted
  // since the main window last did.
  int ShowReview();
  // The main window has painted: the page shows the review again at its own next paint.
  void MarkStale() { m_bShown = 0; }

 protected:
  const wnd::MessageMap* GetMessageMap() const override;
  void DoDataExchange(wnd::DataExchange& dx) override;

 private:
  void OnPrevious();
  void OnNext();
  LRESULT OnPaint(WPARAM, LPARAM);

  CAlbum* m_pAlbum = nullptr;
  int m_nIndex = 0;
  int32_t m_bShown = 0;
  wnd::Edit m_editSummary;
  wnd::Edit m_editRating;
  wnd::Edit m_editText;
  wnd::Font m_fontSummary;
};
