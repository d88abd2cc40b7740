#pragma once
// The About page: the program's name and version, its web site and a word on help.
#include <string>

#include "res/resource.h"
#include "wnd/sheet.h"

class CPrefTab;

class CAboutTab : public wnd::Page {
 public:
  explicit CAboutTab(CPrefTab* prefs) : Page(IDD_ABOUT), m_pPrefs(prefs) {}

 protected:
  const wnd::MessageMap* GetMessageMap() const override;

 private:
  void OnVisitWebsite();
  void OnHelp();

  CPrefTab* m_pPrefs;
};
