#pragma once
// The Cover page: the current album's cover at the largest size the cache holds.
#include "res/resource.h"
#include "layout/resizable_page_win.h"

class CAllTabs;
class CPrefTab;

class CCoverTab : public CResizablePage {
 public:
  CCoverTab(CPrefTab* prefs, CAllTabs* sheet) : CResizablePage(IDD_COVER), m_pPrefs(prefs), m_pSheet(sheet) {}

 private:
  CPrefTab* m_pPrefs;
  CAllTabs* m_pSheet;
};
