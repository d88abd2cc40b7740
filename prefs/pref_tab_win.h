#pragma once
// The Preferences page. It is also the preference record every other page reads: its
// construction loads "cvpf.dat" from the current folder.
#include "prefs/preferences.h"
#include "res/resource.h"
#include "wnd/sheet.h"

class CPrefTab : public wnd::Page, public CPreferences {
 public:
  CPrefTab() : Page(IDD_PREFERENCES) {}
};
