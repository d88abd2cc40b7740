#pragma once
// The Reviews page: the current album's customer reviews, one at a time.
#include "res/resource.h"
#include "wnd/sheet.h"

class CReviewsTab : public wnd::Page {
 public:
  CReviewsTab() : Page(IDD_REVIEWS) {}
};
