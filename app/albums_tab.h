#pragma once
// The Albums page: the playing artist's albums, the chosen album's details and tracks.
#include "res/resource.h"
#include "wnd/sheet.h"

class CAllTabs;
class CCoverTab;
class CID3Tab;
class CPrefTab;
class CReviewsTab;

class CAlbumsTab : public wnd::Page {
 public:
  CAlbumsTab(CAllTabs* sheet, CCoverTab* cover, CReviewsTab* reviews, CPrefTab* prefs, CID3Tab* id3)
      : Page(IDD_ALBUMS), m_pSheet(sheet), m_pCoverTab(cover), m_pReviewsTab(reviews), m_pPrefs(prefs), m_pID3Tab(id3) {}

 private:
  CAllTabs* m_pSheet;
  CCoverTab* m_pCoverTab;
  CReviewsTab* m_pReviewsTab;
  CPrefTab* m_pPrefs;
  CID3Tab* m_pID3Tab;
};
