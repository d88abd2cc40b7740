#pragma once
// The main window: a modeless property sheet with the six pages, whose caption is the
// program's status line.
#include <string>

#include "wnd/sheet.h"

class CAlbumsTab;
class CPrefTab;

class CAllTabs : public wnd::Sheet {
 public:
  CAllTabs(const std::string& caption, CPrefTab* prefs, HWND parent, int firstPage)
      : Sheet(caption, parent, firstPage), m_pPrefs(prefs) {}
  // Wired once at start-up.
  void SetAlbumsTab(CAlbumsTab* albums) { m_pAlbumsTab = albums; }

 protected:
  BOOL OnInitDialog() override;

 private:
  CPrefTab* m_pPrefs;
  CAlbumsTab* m_pAlbumsTab = nullptr;
};
