#pragma once
// The Reviews page: the current album's customer reviews, one at a time.
#include "albums/album_view.h"
#include "catalogue/album.h"
#include "res/resource.h"
#include "wnd/sheet.h"

class CReviewsTab : public wnd::Page, public IAlbumView {
 public:
  CReviewsTab() : Page(IDD_REVIEWS) {}

  // An album without reviews is stored as none: the page then has nothing to show.
  int SetAlbum(CAlbum* album) override {
    m_nIndex = 0;
    m_pAlbum = album && album->GetReviewCount() > 0 ? album : nullptr;
    return 0;
  }

 private:
  CAlbum* m_pAlbum = nullptr;
  int m_nIndex = 0;
};
