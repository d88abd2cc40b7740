#pragma once
// The Cover page: the current album's cover at the largest size the cache holds.
#include "res/resource.h"
#include "wnd/sheet.h"

class CAllTabs;
class CPrefTab;

class CCoverTab : public wnd::Page {
 public:
  CCoverTab(CPrefTab* prefs, CAllTabs* sheet) : Page(IDD_COVER), m_pPrefs(prefs), m_pSheet(sheet) {}

 private:
  CPrefTab* m_pPrefs;
  CAllTabs* m_pSheet;
};
