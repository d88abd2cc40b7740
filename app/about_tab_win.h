#pragma once
// The About page: the program's name and version, its web site and a word on help.
#include <string>

#include "layout/resizable_page_win.h"
#include "res/resource.h"

class CPrefTab;

class CAboutTab : public CResizablePage {
 public:
  explicit CAboutTab(CPrefTab* prefs) : CResizablePage(IDD_ABOUT), m_pPrefs(prefs) {}

 protected:
  const wnd::MessageMap* GetMessageMap() const override;

 private:
  void OnVisitWebsite();
  void OnHelp();

  CPrefTab* m_pPrefs;
};
