// The Albums page in the test's own process against the stand-in catalogue server: column
// sorting, and the cover box on the screen before and after a search.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/album.h"
#include "catalogue/naming.h"
#include "covers/pic_view_win.h"
#include "res/resource.h"
#include "tests/app/program.h"
#include "tests/app/screen_pixels.h"
#include "tests/app/search_app.h"
#include "tests/app/search_server.h"
#include "tests/app/test_app.h"
#include "tests/support/test_support.h"

namespace {

constexpr int kTracksColumn = 2;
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

class AlbumsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    albums_ = StartAgainstSearchServer(app_, folder_.path());
    ASSERT_NE(albums_, nullptr);
    list_ = GetDlgItem(albums_, IDC_ALBUMS_LIST);
    ShowWindow(app_.sheet().hwnd(), SW_SHOWNORMAL);
    SetForegroundWindow(app_.sheet().hwnd());
  }
  void TearDown() override { EXPECT_EQ(app_.Close(), 0); }

  void Search(const std::string& artist) {
    SetDlgItemTextA(albums_, IDC_ALBUMS_SEARCH_BOX, artist.c_str());
    SendMessageA(albums_, WM_COMMAND, MAKEWPARAM(IDC_ALBUMS_SEARCH, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(albums_, IDC_ALBUMS_SEARCH)));
    ASSERT_TRUE(PumpUntil([&] {
      char text[32] = "";
      GetDlgItemTextA(albums_, IDC_ALBUMS_SEARCH, text, sizeof text);
      return std::strcmp(text, "&Search") == 0 && app_.sheet().GetText() == "Corvantis - Ready";
    }, 15000)) << artist;
  }
  void ClickColumn(int column) const {
    NMLISTVIEW click{};
    click.hdr = {list_, IDC_ALBUMS_LIST, static_cast<UINT>(LVN_COLUMNCLICK)};
    click.iItem = -1;
    click.iSubItem = column;
    SendMessageA(albums_, WM_NOTIFY, IDC_ALBUMS_LIST, reinterpret_cast<LPARAM>(&click));
  }
  std::vector<std::string> Column(int column) const {
    std::vector<std::string> texts;
    const int rows = static_cast<int>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) texts.push_back(ItemText(list_, row, column));
    return texts;
  }

  testing_support::TempDir folder_;
  testing_support::ScopedCurrentDir inFolder_{folder_.path()};
  TestApp app_;
  HWND albums_ = nullptr;
  HWND list_ = nullptr;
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
  const HBITMAP placeholder = static_cast<HBITMAP>(
      LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_NO_COVER), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  ASSERT_NE(placeholder, nullptr);
  const HDC memory = CreateCompatibleDC(nullptr);
  const HGDIOBJ previous = SelectObject(memory, placeholder);
  ExpectBoxShows(box, 140, 130, [&](int x, int y) { return GetPixel(memory, x, y); }, "placeholder");
  SelectObject(memory, previous);
  DeleteDC(memory);
  DeleteObject(placeholder);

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

}  // namespace
