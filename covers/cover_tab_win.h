#pragma once
// The Cover page: the current album's cover at the largest size the cache holds.
#include "albums/album_view.h"
#include "res/resource.h"
#include "wnd/sheet.h"

class CAllTabs;
class CPrefTab;

class CCoverTab : public wnd::Page, public IAlbumView {
 public:
  CCoverTab(CPrefTab* prefs, CAllTabs* sheet) : Page(IDD_COVER), m_pPrefs(prefs), m_pSheet(sheet) {}

  int SetAlbum(CAlbum* album) override {
    m_pAlbum = album;
    return 0;
  }

 private:
  CPrefTab* m_pPrefs;
  CAllTabs* m_pSheet;
  CAlbum* m_pAlbum = nullptr;
};
