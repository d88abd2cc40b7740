#pragma once
// The ID3 Manager page: the playing file's tags beside the proposal for them.
#include "layout/resizable_page_win.h"
#include "res/resource.h"

class CAlbumsTab;
class CPrefTab;

class CID3Tab : public CResizablePage {
 public:
  explicit CID3Tab(CPrefTab* prefs) : CResizablePage(IDD_ID3), m_pPrefs(prefs) {}
  // Wired once at start-up, when both pages exist.
  void SetAlbumsTab(CAlbumsTab* albums) { m_pAlbumsTab = albums; }

 private:
  CPrefTab* m_pPrefs;
  CAlbumsTab* m_pAlbumsTab = nullptr;
};
