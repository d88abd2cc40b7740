#pragma once
// The Reviews page: the current album's customer reviews, one at a time.
#include "res/resource.h"
#include "layout/resizable_page_win.h"

class CReviewsTab : public CResizablePage {
 public:
  CReviewsTab() : CResizablePage(IDD_REVIEWS) {}
};
