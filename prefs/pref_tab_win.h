#pragma once
// The Preferences page. It is also the preference record every other page reads: its
// construction loads "cvpf.dat" from the current folder. The controls are a view of the
// record: every paint writes the record into them, and only Save reads them back.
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
  LRESULT OnPaint(WPARAM, LPARAM);
  void OnSave();
  void OnDefault();
  void OnBrowse();
  void OnClearCache();
  void Repaint() const;
};
