/*
 * A property page showing one review of the kept album in three edit controls, Previous and Next
 * stepping round the ring. ShowReview writes the controls only after OnPaint sets m_bShown, so the
 * first paint since MarkStale fills them.
 */
#include "covers/reviews_tab_win.h"

#include "catalogue/album.h"
#include "covers/reviews.h"

const wnd::MessageMap* CReviewsTab::GetMessageMap() const {
  static const wnd::MessageMap map(CResizablePage::GetMessageMap(), {
      wnd::OnCommand<&CReviewsTab::OnPrevious>(IDC_REVIEWS_PREVIOUS),
      wnd::OnCommand<&CReviewsTab::OnNext>(IDC_REVIEWS_NEXT),
      wnd::OnMessage<&CReviewsTab::OnPaint>(WM_PAINT),
  });
  return &map;
}

void CReviewsTab::DoDataExchange(wnd::DataExchange& dx) {
  dx.Control(IDC_REVIEWS_SUMMARY, m_editSummary);
  dx.Control(IDC_REVIEWS_RATING, m_editRating);
  dx.Control(IDC_REVIEWS_TEXT, m_editText);
}

int CReviewsTab::SetAlbum(CAlbum* album) {
  // Reset first so a higher index from the previous album never outruns the new album's count.
  m_nIndex = 0;
  m_pAlbum = AlbumWithReviews(album);
  ShowReview();
  return 0;
}

int CReviewsTab::ShowReview() {
  // Before the page has painted nothing is written; OnPaint calls this again once it sets the
  // flag.
  if (!m_bShown) return 0;
  const ReviewLines lines = GetReviewLines(m_pAlbum, m_nIndex);
  m_editSummary.SetText(lines.summary);
  m_editRating.SetText(lines.rating);
  m_editText.SetText(lines.text);
  return m_pAlbum ? 1 : 0;
}

void CReviewsTab::OnPrevious() {
  // With no album there is no count to step within, and NextReview would take a modulo by zero.
  if (!m_pAlbum) return;
  m_nIndex = PreviousReview(m_nIndex, m_pAlbum->GetReviewCount());
  ShowReview();
}

void CReviewsTab::OnNext() {
  if (!m_pAlbum) return;
  m_nIndex = NextReview(m_nIndex, m_pAlbum->GetReviewCount());
  ShowReview();
}

// The summary's font is made at the page's first paint and kept as long as the page.
LRESULT CReviewsTab::OnPaint(WPARAM, LPARAM) {
  if (!m_bShown) {
    m_bShown = 1;
    if (!m_fontSummary.get()) {
      m_fontSummary = wnd::MakeFont("Arial", 16);
      m_editSummary.SetFont(m_fontSummary.get(), true);
    }
    ShowReview();
  }
  return Default();
}
