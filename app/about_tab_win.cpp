/*
 * Handles the About page's commands: its message map chains to the base page's map and adds the
 * website and help buttons.
 */
#include "app/about_tab_win.h"

#include "app/site_win.h"
#include "prefs/site_settings.h"
#include "wnd/app.h"


const wnd::MessageMap* CAboutTab::GetMessageMap() const {
  static const wnd::MessageMap map(Page::GetMessageMap(), {
                                                              wnd::OnCommand<&CAboutTab::OnVisitWebsite>(IDC_ABOUT_WEBSITE),
                                                              wnd::OnCommand<&CAboutTab::OnHelp>(IDC_ABOUT_HELP),
                                                          });
  return &map;
}

void CAboutTab::OnVisitWebsite() { wnd::ShellOpen(Site().WebsiteUrl()); }

// The help button opens no help itself; it only tells the user to press F1.
void CAboutTab::OnHelp() { wnd::ShowMessage("To launch help press F1", MB_OK | MB_ICONINFORMATION); }
