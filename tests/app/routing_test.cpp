// Commands of menus and keys reach the page that owns them whatever page is shown. The menus'
// "Stop" (1005) shares its id with the About page's "Visit Website" button.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "catalogue/naming.h"
#include "res/resource.h"
#include "tests/app/search_server.h"
#include "tests/app/test_app.h"
#include "tests/support/test_support.h"

namespace {

constexpr int kAboutPage = 5;

std::string ItemText(HWND dialog, int id) {
  char text[64] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

TEST(CommandRouting, StopFromAMenuWhileTheAboutPageIsShownStopsTheSearchAndOpensNothing) {
  testing_support::TempDir folder;
  testing_support::ScopedCurrentDir inFolder(folder.path());
  Control("/_control/reset");
  // Nine pages, each arriving over four seconds: the search still runs when "Stop" comes.
  Control("/_control/fault?mode=slow&count=100&match=kettlecrane");
  _putenv_s("CORVANTIS_CATALOGUE_HOST_US", ("127.0.0.1:" + ServerPort()).c_str());

  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  SetCacheFolder((folder.path() / "cache").string());
  wnd::Sheet& sheet = app.sheet();
  const HWND albums = reinterpret_cast<HWND>(sheet.SendMessage(PSM_INDEXTOHWND, 0));
  ASSERT_NE(albums, nullptr);
  const HWND list = GetDlgItem(albums, IDC_ALBUMS_LIST);
  const auto rows = [list] { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); };

  SetDlgItemTextA(albums, IDC_ALBUMS_SEARCH_BOX, "Kettle & Crane");
  SendMessageA(albums, WM_COMMAND, MAKEWPARAM(IDC_ALBUMS_SEARCH, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(albums, IDC_ALBUMS_SEARCH)));
  ASSERT_TRUE(PumpUntil([&] { return rows() == 10; })) << "page 1 is in";
  ASSERT_EQ(ItemText(albums, IDC_ALBUMS_SEARCH), "Stop");

  ASSERT_TRUE(sheet.SetActivePage(kAboutPage));
  sheet.SendMessage(WM_COMMAND, MAKEWPARAM(ID_STOP, 0), 0);  // the menu item: no control
  EXPECT_TRUE(PumpUntil([&] { return ItemText(albums, IDC_ALBUMS_SEARCH) == "&Search"; }));
  EXPECT_LT(rows(), 90) << "the later pages were not read";
  EXPECT_EQ(sheet.GetText(), "Corvantis - Ready");
  EXPECT_TRUE(app.opened.empty()) << app.opened.front();
  EXPECT_TRUE(app.messages.empty());

  // The About page's own button still opens the site.
  const HWND about = reinterpret_cast<HWND>(sheet.SendMessage(PSM_GETCURRENTPAGEHWND));
  SendMessageA(GetDlgItem(about, IDC_ABOUT_WEBSITE), BM_CLICK, 0, 0);
  EXPECT_EQ(app.opened.size(), 1u);
  EXPECT_EQ(app.Close(), 0);
}

}  // namespace
