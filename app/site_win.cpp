/*
 * Finds the running program's folder and loads the site settings from it once, on first use.
 */
#include "app/site_win.h"

#include "prefs/site_settings.h"
#include "wnd/app.h"

std::string ProgramFolder() {
  std::string path = wnd::ModulePath();
  path.resize(path.find_last_of("\\/"));
  return path;
}

const CSiteSettings& Site() {
  static const CSiteSettings site = CSiteSettings::Load(ProgramFolder() + "\\" + kSiteSettingsFileName);
  return site;
}
