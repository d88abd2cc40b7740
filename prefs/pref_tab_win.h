#pragma once
// The Preferences page. It is also the preference record every other page reads: its
// construction loads "cvpf.dat" from the current folder. The controls are a view of the
// record: each time the page is shown, and after Save, Default and Browse, the record is
// written into them; only Save reads them back. A mere repaint leaves them alone, so that a
// store chosen in the drop-down list, which repaints what the list covered as it closes, is
// still chosen when Save is pressed.
#include "layout/resizable_page_win.h"
#include "prefs/preferences.h"
#include "res/resource.h"

class CPrefTab : public CResizablePage, public CPreferences {
 public:
  CPrefTab() : CResizablePage(IDD_PREFERENCES) {}

 protected:
  const wnd::MessageMap* GetMessageMap() const override;
  BOOL OnInitDialog() override;
  void DoDataExchange(wnd::DataExchange& dx) override;

 private:
  LRESULT OnShowWindow(WPARAM shown, LPARAM);
  void OnSave();
  void OnDefault();
  void OnBrowse();
  void OnClearCache();
  // The record into the controls.
  void Repaint();
};
