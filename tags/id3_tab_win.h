#pragma once
// The ID3 Manager page: the playing file's tags beside the proposal for them.
#include "res/resource.h"
#include "wnd/sheet.h"

class CAlbumsTab;
class CPrefTab;

class CID3Tab : public wnd::Page {
 public:
  explicit CID3Tab(CPrefTab* prefs) : Page(IDD_ID3), m_pPrefs(prefs) {}
  // Wired once at start-up, when both pages exist.
  void SetAlbumsTab(CAlbumsTab* albums) { m_pAlbumsTab = albums; }

 private:
  CPrefTab* m_pPrefs;
  CAlbumsTab* m_pAlbumsTab = nullptr;
};
