#pragma once
// The Cover page: the current album's cover at the largest size the cache holds.
#include "albums/album_view.h"
#include "res/resource.h"
#include "layout/resizable_page_win.h"

class CAllTabs;
class CPrefTab;

class CCoverTab : public CResizablePage, public IAlbumView {
 public:
  CCoverTab(CPrefTab* prefs, CAllTabs* sheet) : CResizablePage(IDD_COVER), m_pPrefs(prefs), m_pSheet(sheet) {}

  int SetAlbum(CAlbum* album) override {
    m_pAlbum = album;
    return 0;
  }

 private:
  CPrefTab* m_pPrefs;
  CAllTabs* m_pSheet;
  CAlbum* m_pAlbum = nullptr;
};
