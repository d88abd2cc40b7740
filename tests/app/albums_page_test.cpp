// The Albums page in the test's own process against the stand-in catalogue server: column
// sorting, the cover box on the screen before and after a search, its menus and commands.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "albums/web_actions_win.h"
#include "app/site_win.h"
#include "base/text.h"
#include "catalogue/album.h"
#include "catalogue/naming.h"
#include "covers/pic_view_win.h"
#include "res/resource.h"
#include "tests/app/program.h"
#include "tests/app/screen_pixels.h"
#include "tests/app/search_page_test.h"
#include "tests/support/shell_recorder_win.h"
#include "tests/support/test_support.h"
#include "wnd/menu.h"

namespace {

constexpr int kPreferencesPage = 4;
constexpr int kTracksColumn = 2;
constexpr std::pair<const char*, const char*> kWebSites[] = {
    {"CORVANTIS_OWN_SERVER_BASE", "http://127.0.0.1:1/base/"},  // nothing listens: no report is kept
    {"CORVANTIS_STORE_HOST", "store.test"},
    {"CORVANTIS_SEARCH_HOST", "search.test"},
    {"CORVANTIS_LYRICS_SITE_A_HOST", "lyrics-a.test"},
    {"CORVANTIS_LYRICS_SITE_A_NAME", "Lyrics A"},
    {"CORVANTIS_LYRICS_SITE_B_HOST", "lyrics-b.test"},
    {"CORVANTIS_LYRICS_SITE_B_NAME", "Lyrics B"},
    {"CORVANTIS_ENCYCLOPEDIA_HOST", "wiki.test"},
    {"CORVANTIS_ENCYCLOPEDIA_NAME", "The Wiki"},
};
constexpr int kYearColumn = 3;

// Lets the windows paint what changed.
void Settle() {
  for (int i = 0; i < 30; ++i) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    Sleep(10);
  }
}

std::string ItemText(HWND list, int row, int column) {
  char text[128] = "";
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

class AlbumsPageTest : public SearchPageTest {
 protected:
  void SetUp() override {
    // The web actions' places, each its own, so that an address shows where its parts came from.
    for (const auto& [name, value] : kWebSites) _putenv_s(name, value);
    SearchPageTest::SetUp();
  }

  void ClickColumn(int column) const {
    NMLISTVIEW click{};
    click.hdr = {list_, IDC_ALBUMS_LIST, static_cast<UINT>(LVN_COLUMNCLICK)};
    click.iItem = -1;
    click.iSubItem = column;
    SendMessageA(albums_, WM_NOTIFY, IDC_ALBUMS_LIST, reinterpret_cast<LPARAM>(&click));
  }
  // Makes the listed album with that ASIN the current one; null when none is listed.
  CAlbum* Choose(const std::string& asin) const {
    return ChooseAlbum([&](const CAlbum& album) { return album.GetAsin() == asin; });
  }
  std::vector<std::string> Column(int column) const {
    std::vector<std::string> texts;
    const int rows = static_cast<int>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) texts.push_back(ItemText(list_, row, column));
    return texts;
  }
};

bool Descending(const std::vector<std::string>& v) {
  for (size_t i = 1; i < v.size(); ++i) {
    if (std::strcmp(v[i - 1].c_str(), v[i].c_str()) < 0) return false;
  }
  return true;
}
bool Ascending(const std::vector<std::string>& v) {
  for (size_t i = 1; i < v.size(); ++i) {
    if (std::strcmp(v[i - 1].c_str(), v[i].c_str()) > 0) return false;
  }
  return true;
}
std::vector<int> Counts(const std::vector<std::string>& texts) {
  std::vector<int> counts;
  for (const std::string& t : texts) counts.push_back(t == " " ? 0 : std::atoi(t.c_str()));
  return counts;
}

TEST_F(AlbumsPageTest, YearSortsDescendingThenAscendingAndEachColumnRemembersAcrossSearches) {
  Search("Pink Floyd");
  ASSERT_GE(Column(kYearColumn).size(), 5u);
  // Numbers, not texts: 5 and 6 tracks after 10 and 11, an album without tracks (" ") as 0.
  ClickColumn(kTracksColumn);
  const std::vector<std::string> tracks = Column(kTracksColumn);
  const std::vector<int> counts = Counts(tracks);
  EXPECT_TRUE(std::is_sorted(counts.rbegin(), counts.rend()));
  EXPECT_NE(std::find(counts.begin(), counts.end(), 5), counts.end());
  EXPECT_NE(std::find(counts.begin(), counts.end(), 10), counts.end());
  EXPECT_EQ(tracks.back(), " ");

  const std::vector<std::string> before = Column(kYearColumn);
  ClickColumn(kYearColumn);
  const std::vector<std::string> first = Column(kYearColumn);
  EXPECT_TRUE(Descending(first)) << first.front() << " .. " << first.back();
  EXPECT_NE(first, before) << "the track sort left the years in another order";
  ClickColumn(kYearColumn);
  EXPECT_TRUE(Ascending(Column(kYearColumn)));

  ClickColumn(kYearColumn);  // descending again; the next click on Year is ascending
  Search("The Beatles");
  ClickColumn(kYearColumn);
  const std::vector<std::string> years = Column(kYearColumn);
  EXPECT_TRUE(Ascending(years)) << years.front() << " .. " << years.back();
  EXPECT_FALSE(Descending(years));
}

// The items of the pop-up menu shown while a button runs: a thread timer reads them from the
// menu window and closes the menu, so it can never block the test.
std::vector<std::pair<UINT, std::string>> shownMenu;
void CALLBACK ReadMenuAndClose(HWND, UINT, UINT_PTR, DWORD) {
  const HWND window = FindWindowA("#32768", nullptr);
  if (!window || !IsWindowVisible(window)) return;
  const auto menu = reinterpret_cast<HMENU>(SendMessageA(window, MN_GETHMENU, 0, 0));
  if (!menu) return;
  shownMenu.clear();
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[64] = "";
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    shownMenu.emplace_back(GetMenuItemID(menu, i), text);
  }
  EndMenu();
}

std::vector<std::pair<UINT, std::string>> MenuOfButton(HWND page, int button) {
  shownMenu.clear();
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, &ReadMenuAndClose);
  SendMessageA(page, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, button)));
  KillTimer(nullptr, timer);
  return shownMenu;
}

TEST_F(AlbumsPageTest, MoreAndBuyShowTheirMenus) {
  const std::vector<std::pair<UINT, std::string>> more = MenuOfButton(albums_, IDC_ALBUMS_MORE);
  std::vector<UINT> ids;
  for (const auto& item : more) ids.push_back(item.first);
  EXPECT_EQ(ids, (std::vector<UINT>{ID_SHOW_MINI, 0, ID_RELOAD, ID_SIMILAR, 0, ID_DOWNLOAD, ID_LYRICS, ID_LYRICS_SITE_A,
                                     ID_LYRICS_SITE_B, ID_BIOGRAPHY, ID_BIOGRAPHY_ENCYCLOPEDIA, 0, ID_APP_EXIT}));
  const std::vector<std::pair<UINT, std::string>> buy = MenuOfButton(albums_, IDC_ALBUMS_BUY);
  EXPECT_EQ(buy, (std::vector<std::pair<UINT, std::string>>{{ID_BUY_NEW, "Buy New"}, {ID_BUY_USED, "Buy Used"}}));
  EXPECT_TRUE(app_.opened.empty()) << "closing a menu runs nothing";
}

TEST_F(AlbumsPageTest, UpAndDownMoveTheCurrentAlbumWithTheSelection) {
  Search("The Beatles");
  const auto status = [&] {
    char text[128] = "";
    GetDlgItemTextA(albums_, IDC_ALBUMS_STATUS, text, sizeof text);
    return std::string(text);
  };
  const auto selected = [&] { return static_cast<int>(SendMessageA(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)); };
  const auto press = [&](WORD key) {
    NMLVKEYDOWN down{};
    down.hdr = {list_, IDC_ALBUMS_LIST, static_cast<UINT>(LVN_KEYDOWN)};
    down.wVKey = key;
    SendMessageA(albums_, WM_NOTIFY, IDC_ALBUMS_LIST, reinterpret_cast<LPARAM>(&down));
  };
  const std::string shown = status();
  press(VK_DOWN);
  EXPECT_EQ(status(), shown) << "nothing selected: nothing happens";

  LVITEMA state{};
  state.stateMask = LVIS_SELECTED;
  state.state = LVIS_SELECTED;
  SendMessageA(list_, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
  press(VK_DOWN);
  EXPECT_EQ(selected(), 1);
  EXPECT_EQ(status(), "The Beatles - " + ItemText(list_, 1, 0));
  press(VK_UP);
  EXPECT_EQ(selected(), 0);
  EXPECT_EQ(status(), "The Beatles - " + ItemText(list_, 0, 0));
  press(VK_UP);  // no row above: the selection stays
  EXPECT_EQ(selected(), 0);
  EXPECT_EQ(status(), "The Beatles - " + ItemText(list_, 0, 0));
}

TEST_F(AlbumsPageTest, TheCoverBoxShowsThePlaceholderThenTheAlbumsCover) {
  const HWND box = GetDlgItem(albums_, IDC_ALBUMS_PICTURE);
  Settle();
  // Nothing found yet: the program's placeholder picture.
  ExpectBoxShowsPlaceholder(box);

  Search("The Beatles");
  // The first album in the list with a cover of its own (one album has only the catalogue's
  // one-pixel placeholder GIF).
  const int rows = static_cast<int>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0));
  int withCover = -1;
  CAlbum* album = nullptr;
  for (int row = 0; row < rows && withCover < 0; ++row) {
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    SendMessageA(list_, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    album = reinterpret_cast<CAlbum*>(item.lParam);
    if (album && testing_support::ReadFileBytes(album->GetPictureFileName()).size() >= 1000) withCover = row;
  }
  ASSERT_GE(withCover, 0);
  NMITEMACTIVATE activate{};
  activate.hdr = {list_, IDC_ALBUMS_LIST, static_cast<UINT>(LVN_ITEMACTIVATE)};
  activate.iItem = withCover;
  SendMessageA(albums_, WM_NOTIFY, IDC_ALBUMS_LIST, reinterpret_cast<LPARAM>(&activate));
  Settle();
  const DecodedPicture cover(album->GetPictureFileName());
  ASSERT_TRUE(cover.ok());
  ExpectBoxShows(box, 130, 130, [&](int x, int y) { return cover.At(x, y); }, "cover");
  CreateDirectoryA(CORVANTIS_SCREENSHOTS, nullptr);
  EXPECT_TRUE(SaveScreenshot(app_.sheet().hwnd(), std::string(CORVANTIS_SCREENSHOTS) + "/albums-page.png"));
}

// Every web action is a menu command of the Albums page, whichever menu or key it comes from,
// and what it hands over is exactly what Wine's browser receives.
TEST_F(AlbumsPageTest, WebActionsHandTheirExactAddressesToTheShell) {
  testing_support::ShellRecorder browser;
  app_.realShell = true;
  const HWND sheet = app_.sheet().hwnd();
  const auto menuCommand = [](HWND window, UINT id) { SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); };
  size_t opened = 0;
  const auto next = [&] { return browser.WaitForAddress(opened++); };

  // No album yet: both buy commands go to the store's home page with the associate tag.
  const std::string home = "http://store.test/exec/obidos/redirect-home/corvantis03-20";
  menuCommand(sheet, ID_BUY_NEW);
  EXPECT_EQ(next(), home);
  menuCommand(albums_, ID_BUY_USED);  // the Buy button's menu belongs to the page
  EXPECT_EQ(next(), home);

  Search("Guns N' Roses");
  const CAlbum* album = Choose("B0CV040002");
  ASSERT_NE(album, nullptr);

  menuCommand(albums_, ID_BUY_NEW);
  EXPECT_EQ(next(), "http://127.0.0.1:1/base/buy_music.php?album=g%20n%27%20r%20lies&asin=B0CV040002&artist=guns%20n%27%20roses");
  menuCommand(sheet, ID_BUY_USED);
  const std::string details = next();
  EXPECT_EQ(details, album->GetDetailsUrl());
  EXPECT_EQ(details.rfind("http://127.0.0.1:" + ServerPort() + "/exec/obidos/ASIN/B0CV040002/", 0), 0u) << details;

  // Nothing plays: the searches go out with empty terms. F6 is the lyrics search too.
  const std::string search = "http://search.test/search?hl=en&ie=UTF-8&oe=UTF-8&q=";
  const std::string lucky = "%22&btnI=I%27m+Feeling+Lucky";
  MSG f6{};
  f6.hwnd = sheet;
  f6.message = WM_KEYUP;
  f6.wParam = VK_F6;
  app_.PreTranslateMessage(&f6);
  EXPECT_EQ(next(), search + "lyrics+lyrics+%22%22+%22" + lucky);
  const std::pair<UINT, std::string> searches[] = {
      {ID_LYRICS, "lyrics+lyrics+%22%22+%22"},
      {ID_LYRICS_SITE_A, "site:lyrics-a.test+lyrics+%22%22+%22"},
      {ID_LYRICS_SITE_B, "site:lyrics-b.test+lyrics+%22%22+%22"},
      {ID_BIOGRAPHY, "biography+%22"},
      {ID_BIOGRAPHY_ENCYCLOPEDIA, "site:wiki.test+%22"},
  };
  for (const auto& [id, query] : searches) {
    menuCommand(sheet, id);
    EXPECT_EQ(next(), search + query + lucky) << id;
  }
  EXPECT_EQ(browser.Addresses().size(), opened) << "one address per command";
  EXPECT_TRUE(app_.messages.empty());
}

// "Similar tunes" asks the catalogue for the albums like the one looked at, by its ASIN and for
// one page, and lists what comes back in place of the artist's albums.
TEST_F(AlbumsPageTest, SimilarTunesListsTheAlbumsLikeTheCurrentOne) {
  const auto similarTunes = [&] { SendMessageA(app_.sheet().hwnd(), WM_COMMAND, MAKEWPARAM(ID_SIMILAR, 0), 0); };
  similarTunes();
  EXPECT_TRUE(SearchEnded()) << "no album to be like: no search";

  Search("The Beatles");
  // Rubber Soul, looked at; nothing plays, so the album for tags is another one.
  ASSERT_NE(Choose("B0CV010004"), nullptr);
  const size_t artistRequests = ServerRequests("ArtistSearch=").size();

  similarTunes();
  ASSERT_TRUE(PumpUntil([&] { return SearchEnded(); }, 15000));
  const std::vector<std::string> asked = ServerRequests("SimilaritySearch=");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("&SimilaritySearch=B0CV010004&page=1"), std::string::npos) << asked[0];
  EXPECT_EQ(ServerRequests("ArtistSearch=").size(), artistRequests);
  std::vector<std::string> titles = Column(0);
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{"A Hard Day's Night", "Help!", "Please Please Me"}));
}

TEST_F(AlbumsPageTest, TheSiteSearchesAreNamedAfterTheirSites) {
  const wnd::Menu menu = wnd::LoadMenuResource(IDM_MORE);
  const HMENU more = GetSubMenu(menu.get(), 0);
  SetWebSearchMenuTexts(more, Site());
  const std::pair<UINT, const char*> items[] = {{ID_LYRICS_SITE_A, "Lyrics from Lyrics A"},
                                                {ID_LYRICS_SITE_B, "Lyrics from Lyrics B"},
                                                {ID_BIOGRAPHY_ENCYCLOPEDIA, "Biography from The Wiki"},
                                                {ID_LYRICS, "Lyrics (F6)"}};
  for (const auto& [id, text] : items) {
    char shown[64] = "";
    GetMenuStringA(more, id, shown, sizeof shown, MF_BYCOMMAND);
    EXPECT_STREQ(shown, text) << id;
  }
}

// The P2P client is started through the shell; only a program that cannot be started at all
// is reported, with the program's own message.
TEST_F(AlbumsPageTest, DownloadStartsTheP2PClientOrSaysItIsMissing) {
  testing_support::ShellRecorder browser;
  app_.realShell = true;
  testing_support::WriteFileBytes(folder_.File("notes.qqq"), "no program opens this");
  ASSERT_TRUE(app_.sheet().SetActivePage(kPreferencesPage));
  const HWND prefs = reinterpret_cast<HWND>(app_.sheet().SendMessage(PSM_GETCURRENTPAGEHWND));
  const std::string missing = "The P2P client set in the preferences isn't available on this computer";
  struct Case {
    std::string client;
    bool message;
  };
  const Case cases[] = {
      {"", true},
      {"C:\\no such folder\\p2p.exe", true},
      {folder_.File("nothing-here.exe"), true},
      {folder_.File("notes.qqq"), false},
  };
  for (const Case& c : cases) {
    SetDlgItemTextA(prefs, IDC_PREF_P2P_CLIENT, c.client.c_str());
    SendMessageA(prefs, WM_COMMAND, MAKEWPARAM(IDC_PREF_SAVE, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(prefs, IDC_PREF_SAVE)));
    app_.messages.clear();
    SendMessageA(app_.sheet().hwnd(), WM_COMMAND, MAKEWPARAM(ID_DOWNLOAD, 0), 0);
    ASSERT_EQ(app_.opened.back(), c.client);
    if (c.message) {
      ASSERT_EQ(app_.messages.size(), 1u) << c.client << " gave " << app_.shellResults.back();
      EXPECT_EQ(app_.messages[0].first, missing);
      EXPECT_EQ(app_.messages[0].second, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    } else {
      EXPECT_TRUE(app_.messages.empty()) << c.client << " gave " << app_.shellResults.back();
    }
  }
  EXPECT_TRUE(browser.Addresses().empty()) << "a program path is no web address";
}

}  // namespace
