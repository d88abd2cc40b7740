// The mini window in the test's own process against the stand-in catalogue server, driven by
// real mouse and key input: switching to it and back, dragging it, its menu's commands, and
// what it shows; and where the main window's place is kept as it is dragged, sized and
// minimised.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "catalogue/album.h"
#include "prefs/preferences.h"
#include "res/resource.h"
#include "tests/app/program.h"
#include "tests/app/screen_pixels.h"
#include "tests/app/search_app.h"
#include "tests/app/search_server.h"
#include "tests/support/test_support.h"

namespace {

constexpr int kAlbumsPage = 0;
constexpr int kCoverPage = 1;
constexpr int kAboutPage = 5;
constexpr char kReady[] = "Corvantis - Ready";

// The program's own loop: each message is offered to the windows' key handling first.
template <class Condition>
bool RunUntil(TestApp& app, Condition done, int ms = 10000) {
  for (int waited = 0; waited < ms && !done(); waited += 10) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (!app.PreTranslateMessage(&m)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
    }
    if (!done()) Sleep(10);
  }
  return done();
}

void Settle(TestApp& app) {
  RunUntil(app, [] { return false; }, 300);
}

std::string Text(HWND window) {
  char text[128] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

POINT Centre(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A point of the window's own, where none of its controls lies; (-1, -1) when there is none.
POINT GroundOf(HWND window) {
  RECT area;
  GetClientRect(window, &area);
  for (int y = 4; y < area.bottom; y += 8) {
    for (int x = 4; x < area.right; x += 8) {
      POINT at{x, y};
      if (ChildWindowFromPointEx(window, at, CWP_ALL) != window) continue;
      ClientToScreen(window, &at);
      if (WindowFromPoint(at) == window) return at;
    }
  }
  return {-1, -1};
}

// Input as the user gives it: through the system's input queue, to whatever window is there.
void SendMouse(DWORD flags, POINT at = {}) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  if (flags & MOUSEEVENTF_ABSOLUTE) {
    input.mi.dx = at.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = at.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
  }
  SendInput(1, &input, sizeof input);
  Sleep(30);
}
void MoveMouse(POINT at) { SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, at); }
CPreferences SavedPreferences() { return CPreferences(kPreferenceFileName); }

// The site searches' names, each its own, so that a menu item shows where its text came from.
constexpr std::pair<const char*, const char*> kSiteNames[] = {
    {"CORVANTIS_LYRICS_SITE_A_NAME", "Lyrics A"},
    {"CORVANTIS_LYRICS_SITE_B_NAME", "Lyrics B"},
    {"CORVANTIS_ENCYCLOPEDIA_NAME", "The Wiki"},
};

// The texts of a shown pop-up menu's items, by command.
std::string MenuItemText(HWND menuWindow, UINT id) {
  const auto menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
  char text[64] = "";
  GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
  return text;
}

HWND ShownMenu() {
  for (const HWND window : WindowsOf(GetCurrentProcessId())) {
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, "#32768") == 0 && IsWindowVisible(window)) return window;
  }
  return nullptr;
}

class MiniWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [name, value] : kSiteNames) _putenv_s(name, value);
    albums_ = StartAgainstSearchServer(app_, folder_.path());
    ASSERT_NE(albums_, nullptr);
    sheet_ = app_.sheet().hwnd();
    for (const HWND window : WindowsOf(GetCurrentProcessId())) {
      if (GetDlgItem(window, IDC_MINI_PICTURE) && GetWindow(window, GW_OWNER) == sheet_) mini_ = window;
    }
    ASSERT_NE(mini_, nullptr) << "the mini window is made with the main window";
    EXPECT_FALSE(IsWindowVisible(mini_));
    ASSERT_TRUE(RunUntil(app_, [&] { return IsWindowVisible(sheet_) != FALSE; }));
    SetForegroundWindow(sheet_);
    Settle(app_);
  }
  void TearDown() override {
    // Whatever a failed step left pressed or open goes first.
    SendMouse(MOUSEEVENTF_LEFTUP);
    SendMouse(MOUSEEVENTF_RIGHTUP);
    EndMenu();
    EXPECT_EQ(app_.Close(), 0);
  }

  bool Searching() const { return Text(GetDlgItem(albums_, IDC_ALBUMS_SEARCH)) == "Stop"; }
  void StartSearch(const std::string& artist) {
    SetDlgItemTextA(albums_, IDC_ALBUMS_SEARCH_BOX, artist.c_str());
    SendMessageA(albums_, WM_COMMAND, MAKEWPARAM(IDC_ALBUMS_SEARCH, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(albums_, IDC_ALBUMS_SEARCH)));
  }
  void Search(const std::string& artist) {
    StartSearch(artist);
    ASSERT_TRUE(RunUntil(app_, [&] { return !Searching() && Text(sheet_) == kReady; }, 15000)) << artist;
  }
  int AlbumRows() const {
    return static_cast<int>(SendMessageA(GetDlgItem(albums_, IDC_ALBUMS_LIST), LVM_GETITEMCOUNT, 0, 0));
  }
  // Makes the first listed album with a cover of its own the current one (the catalogue gives
  // some albums only a tiny placeholder picture).
  CAlbum* ChooseAlbumWithCover() {
    const HWND list = GetDlgItem(albums_, IDC_ALBUMS_LIST);
    for (int row = 0; row < AlbumRows(); ++row) {
      LVITEMA item{};
      item.mask = LVIF_PARAM;
      item.iItem = row;
      SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
      auto* album = reinterpret_cast<CAlbum*>(item.lParam);
      if (!album || testing_support::ReadFileBytes(album->GetPictureFileName()).size() <= 1000) continue;
      NMITEMACTIVATE activate{};
      activate.hdr = {list, IDC_ALBUMS_LIST, static_cast<UINT>(LVN_ITEMACTIVATE)};
      activate.iItem = row;
      SendMessageA(albums_, WM_NOTIFY, IDC_ALBUMS_LIST, reinterpret_cast<LPARAM>(&activate));
      return album;
    }
    return nullptr;
  }
  bool MiniShown() const { return IsWindowVisible(mini_) && !IsWindowVisible(sheet_); }
  bool MainShown() const { return IsWindowVisible(sheet_) && !IsWindowVisible(mini_); }
  // The tray menu's "Show Corvantis mini".
  void ShowMini() {
    app_.sheet().SendMessage(WM_COMMAND, MAKEWPARAM(ID_SHOW_MINI, 0), 0);
    ASSERT_TRUE(RunUntil(app_, [&] { return MiniShown(); }));
    Settle(app_);
  }
  HWND Label() const { return GetDlgItem(mini_, IDC_MINI_NAME); }
  // The label on the screen holds both black ground and white letters.
  bool LabelTextReadable() const {
    RECT area;
    GetClientRect(Label(), &area);
    const HDC screen = GetDC(nullptr);
    bool black = false, white = false;
    for (int y = 0; y < area.bottom; ++y) {
      for (int x = 0; x < area.right; ++x) {
        POINT at{x, y};
        ClientToScreen(Label(), &at);
        const COLORREF colour = GetPixel(screen, at.x, at.y);
        black = black || colour == RGB(0, 0, 0);
        white = white || colour == RGB(255, 255, 255);
      }
    }
    ReleaseDC(nullptr, screen);
    return black && white;
  }

  // Runs the input on a thread of its own while this one serves the windows, as the user's
  // hand and the program do; the system's move and menu loops take their turn in between.
  template <class Steps>
  void GiveInput(Steps steps) {
    std::atomic<bool> done{false};
    std::thread hand([&] {
      steps();
      done = true;
    });
    const bool finished = RunUntil(app_, [&] { return done.load(); }, 20000);
    hand.join();
    ASSERT_TRUE(finished);
    Settle(app_);
  }

  testing_support::TempDir folder_;
  testing_support::ScopedCurrentDir inFolder_{folder_.path()};
  TestApp app_;
  HWND sheet_ = nullptr;
  HWND albums_ = nullptr;
  HWND mini_ = nullptr;
};

TEST_F(MiniWindowTest, F2ShowsTheMiniWindowWithTheCurrentCoverAndF2ThereBringsTheMainWindowBack) {
  Search("The Beatles");
  CAlbum* album = ChooseAlbumWithCover();
  ASSERT_NE(album, nullptr);
  Settle(app_);

  PressKey(VK_F2);
  ASSERT_TRUE(RunUntil(app_, [&] { return MiniShown(); })) << "F2 in the main window";
  Settle(app_);
  EXPECT_FALSE(IsWindowVisible(Label())) << "the cover stands alone";
  const DecodedPicture cover(album->GetPictureFileName());
  ASSERT_TRUE(cover.ok());
  ExpectBoxShows(GetDlgItem(mini_, IDC_MINI_PICTURE), 130, 130, [&](int x, int y) { return cover.At(x, y); },
                 "cover");
  EXPECT_EQ(SavedPreferences().m_bMiniMode, 1);
  CreateDirectoryA(CORVANTIS_SCREENSHOTS, nullptr);
  EXPECT_TRUE(SaveScreenshot(mini_, std::string(CORVANTIS_SCREENSHOTS) + "/mini-cover.png"));

  PressKey(VK_F2);
  ASSERT_TRUE(RunUntil(app_, [&] { return MainShown(); })) << "F2 in the mini window";
  EXPECT_EQ(SavedPreferences().m_bMiniMode, 0);
}

TEST_F(MiniWindowTest, DraggedPartlyOffTheRightEdgeItSnapsBackAndKeepsItsPlaceAndAClickBringsTheMainWindowBack) {
  ShowMini();
  RECT before;
  GetWindowRect(mini_, &before);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int width = before.right - before.left;
  const POINT grab = Centre(mini_);
  // Half the window beyond the right edge, had it followed the mouse.
  const int shift = screenWidth - before.right + width / 2;
  const int32_t savedLeft = SavedPreferences().m_nMiniLeft;
  int32_t savedWhileDragged = -1;
  GiveInput([&] {
    MoveMouse(grab);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    for (int step = 1; step <= 5; ++step) MoveMouse({grab.x + shift * step / 5, grab.y});
    // The window has followed the mouse; the file has not, until the button comes up.
    Sleep(200);
    savedWhileDragged = SavedPreferences().m_nMiniLeft;
    SendMouse(MOUSEEVENTF_LEFTUP);
  });
  EXPECT_EQ(savedWhileDragged, savedLeft) << "saved during the drag";
  RECT after;
  GetWindowRect(mini_, &after);
  EXPECT_EQ(after.right, screenWidth) << "its right edge at the screen's";
  EXPECT_GT(after.left, before.left) << "it was dragged";
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  EXPECT_TRUE(MiniShown()) << "a drag is no click";
  const CPreferences saved = SavedPreferences();
  EXPECT_EQ(saved.m_nMiniLeft, after.left);
  EXPECT_EQ(saved.m_nMiniTop, after.top);

  GiveInput([&] {
    MoveMouse(Centre(mini_));
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
  });
  EXPECT_TRUE(RunUntil(app_, [&] { return MainShown(); })) << "a click";
  EXPECT_EQ(SavedPreferences().m_bMiniMode, 0);
  RECT kept;
  GetWindowRect(mini_, &kept);
  EXPECT_TRUE(EqualRect(&kept, &after)) << "hidden where it was";
}

// The Albums page and the Cover page switch to the mini window on a double-click. The Cover
// page's picture lets the mouse through to the page.
TEST_F(MiniWindowTest, ADoubleClickOnTheAlbumsOrTheCoverPageShowsTheMiniWindow) {
  struct Case {
    const char* where;
    int page;
    int control;  // 0: the page's own ground
  };
  const Case cases[] = {{"the Albums page", kAlbumsPage, 0},
                        {"the Cover page", kCoverPage, 0},
                        {"the cover on the Cover page", kCoverPage, IDC_COVER_PICTURE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    ASSERT_TRUE(app_.sheet().SetActivePage(c.page));
    Settle(app_);
    const auto page = reinterpret_cast<HWND>(app_.sheet().SendMessage(PSM_INDEXTOHWND, static_cast<WPARAM>(c.page)));
    const POINT at = c.control ? Centre(GetDlgItem(page, c.control)) : GroundOf(page);
    ASSERT_NE(at.x, -1);
    GiveInput([&] { ClickAt(at); });
    EXPECT_TRUE(MainShown()) << "a single click";
    // Long enough that the next click starts a double-click of its own.
    Sleep(GetDoubleClickTime() + 100);
    GiveInput([&] {
      ClickAt(at);
      ClickAt(at);
    });
    EXPECT_TRUE(RunUntil(app_, [&] { return MiniShown(); }));
    EXPECT_EQ(SavedPreferences().m_bMiniMode, 1);
    app_.sheet().SendMessage(WM_COMMAND, MAKEWPARAM(ID_SHOW_MAIN, 0), 0);
    ASSERT_TRUE(RunUntil(app_, [&] { return MainShown(); }));
  }
}

TEST_F(MiniWindowTest, StopFromItsMenuWhileTheAboutPageIsShownStopsTheSearch) {
  // Nine pages, each arriving over four seconds: the search still runs when "Stop" comes.
  Control("/_control/fault?mode=slow&count=100&match=kettlecrane");
  StartSearch("Kettle & Crane");
  ASSERT_TRUE(RunUntil(app_, [&] { return AlbumRows() == 10; })) << "page 1 is in";
  ASSERT_TRUE(Searching());
  ASSERT_TRUE(app_.sheet().SetActivePage(kAboutPage));
  ShowMini();

  // Right button on the window, then the third item, "Stop", with the keyboard.
  GiveInput([&] {
    MoveMouse(Centre(mini_));
    SendMouse(MOUSEEVENTF_RIGHTDOWN);
    SendMouse(MOUSEEVENTF_RIGHTUP);
    for (int i = 0; i < 250 && !ShownMenu(); ++i) Sleep(20);
    if (!ShownMenu()) return;
    for (const WORD key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}) PressKey(key);
  });
  EXPECT_TRUE(RunUntil(app_, [&] { return !Searching(); })) << "the search still runs";
  EXPECT_LT(AlbumRows(), 90) << "the later pages were not read";
  EXPECT_EQ(Text(sheet_), kReady);
  EXPECT_TRUE(MiniShown());
  EXPECT_EQ(app_.sheet().GetActiveIndex(), kAboutPage);
  EXPECT_TRUE(app_.opened.empty()) << "the About page's button of the same id stays untouched";
}

TEST_F(MiniWindowTest, ASearchThatFindsNothingShowsArtistNotFoundOverThePlaceholder) {
  ShowMini();
  Search("The Beatles");
  ASSERT_NE(ChooseAlbumWithCover(), nullptr);
  Settle(app_);
  ASSERT_FALSE(IsWindowVisible(Label()));

  Search("Nobody Of That Name");
  ASSERT_EQ(AlbumRows(), 0);
  Settle(app_);
  EXPECT_TRUE(IsWindowVisible(Label()));
  EXPECT_EQ(Text(Label()), "Artist not found");
  EXPECT_TRUE(LabelTextReadable()) << "white letters on the black label";
  ExpectBoxShowsPlaceholder(GetDlgItem(mini_, IDC_MINI_PICTURE));
}

TEST_F(MiniWindowTest, TheLabelShowsTheDownloadProgressUntilTheNextPaint) {
  Control("/_control/fault?mode=slow&count=100&match=kettlecrane");
  ShowMini();
  StartSearch("Kettle & Crane");
  // Once an album is current, between two pages.
  ASSERT_TRUE(RunUntil(app_, [&] { return AlbumRows() > 0 && Text(Label()).rfind("Downloading... ", 0) == 0; },
                       20000));
  // The main window's caption follows at its pace (a few tens of milliseconds).
  EXPECT_TRUE(RunUntil(app_, [&] { return Text(Label()) == Text(sheet_); }, 2000))
      << Text(Label()) << " / " << Text(sheet_);
  RedrawWindow(mini_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_EQ(Text(Label()), "Corvantis");
  app_.sheet().SendMessage(WM_COMMAND, MAKEWPARAM(ID_STOP, 0), 0);
  EXPECT_TRUE(RunUntil(app_, [&] { return !Searching(); }));
}

TEST_F(MiniWindowTest, ItsMenuNamesTheSiteSearchesAsTheSiteSettingsDo) {
  ShowMini();
  std::vector<std::string> texts;
  GiveInput([&] {
    MoveMouse(Centre(mini_));
    SendMouse(MOUSEEVENTF_RIGHTDOWN);
    SendMouse(MOUSEEVENTF_RIGHTUP);
    HWND menu = nullptr;
    for (int i = 0; i < 250 && !(menu = ShownMenu()); ++i) Sleep(20);
    if (!menu) return;
    for (const UINT id : {ID_LYRICS_SITE_A, ID_LYRICS_SITE_B, ID_BIOGRAPHY_ENCYCLOPEDIA, ID_LYRICS}) {
      texts.push_back(MenuItemText(menu, id));
    }
    PressKey(VK_ESCAPE);
  });
  EXPECT_EQ(texts, (std::vector<std::string>{"Lyrics from Lyrics A", "Lyrics from Lyrics B", "Biography from The Wiki",
                                             "Lyrics (F6)"}));
}

using MainWindowPlaceTest = MiniWindowTest;

// Dragged by its title bar: the place is written once, when the button comes up.
TEST_F(MainWindowPlaceTest, ADragIsSavedWhenItEnds) {
  SetWindowPos(sheet_, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Settle(app_);
  ASSERT_EQ(SavedPreferences().m_nMainLeft, 200) << "a move outside a drag is saved at once";
  RECT before;
  GetWindowRect(sheet_, &before);
  const POINT grab{(before.left + before.right) / 2,
                   before.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
  CPreferences whileDragged(std::string("no such file"));
  RECT moved{};
  GiveInput([&] {
    MoveMouse(grab);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    for (int step = 1; step <= 5; ++step) MoveMouse({grab.x - 20 * step, grab.y + 10 * step});
    Sleep(200);
    GetWindowRect(sheet_, &moved);
    whileDragged = SavedPreferences();
    SendMouse(MOUSEEVENTF_LEFTUP);
  });
  ASSERT_EQ(moved.left, before.left - 100) << "the window followed the mouse";
  EXPECT_EQ(whileDragged.m_nMainLeft, 200);
  EXPECT_EQ(whileDragged.m_nMainTop, 150);
  const CPreferences saved = SavedPreferences();
  EXPECT_EQ(saved.m_nMainLeft, before.left - 100);
  EXPECT_EQ(saved.m_nMainTop, before.top + 50);
}

// Minimised, the window stands elsewhere than where it comes back to; the tray menu's "Show
// main window" brings it back.
TEST_F(MainWindowPlaceTest, MinimisedItKeepsItsPlaceAndShowMainWindowRestoresIt) {
  SetWindowPos(sheet_, nullptr, 210, 160, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Settle(app_);
  ShowWindow(sheet_, SW_MINIMIZE);
  Settle(app_);
  ASSERT_TRUE(IsIconic(sheet_));
  RECT iconic;
  GetWindowRect(sheet_, &iconic);
  EXPECT_FALSE(iconic.left == 210 && iconic.top == 160) << "the minimised window stands elsewhere";
  EXPECT_EQ(SavedPreferences().m_nMainLeft, 210);
  EXPECT_EQ(SavedPreferences().m_nMainTop, 160);

  app_.sheet().SendMessage(WM_COMMAND, MAKEWPARAM(ID_SHOW_MAIN, 0), 0);
  Settle(app_);
  EXPECT_FALSE(IsIconic(sheet_));
  EXPECT_TRUE(IsWindowVisible(sheet_));
  RECT restored;
  GetWindowRect(sheet_, &restored);
  EXPECT_EQ(restored.left, 210);
  EXPECT_EQ(restored.top, 160);
}

// Sizing the window sizes the Albums page inside it, at once or, sized while another page was
// shown, when the Albums page is shown again: the page's corner is never taken for the window's.
TEST_F(MainWindowPlaceTest, SizedTheWindowKeepsItsOwnCornerAndTheExtraHeight) {
  SetWindowPos(sheet_, nullptr, 220, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Settle(app_);
  RECT r, page;
  GetWindowRect(sheet_, &r);
  GetWindowRect(albums_, &page);
  const int pageHeight = page.bottom - page.top;
  ASSERT_TRUE(app_.sheet().SetActivePage(kAboutPage));
  Settle(app_);
  SetWindowPos(sheet_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top + 100, SWP_NOMOVE | SWP_NOZORDER);
  Settle(app_);
  ASSERT_TRUE(app_.sheet().SetActivePage(0));
  Settle(app_);
  GetWindowRect(albums_, &page);
  ASSERT_EQ(page.bottom - page.top, pageHeight + 100) << "the Albums page followed";
  ASSERT_NE(page.top, 40);
  const CPreferences saved = SavedPreferences();
  EXPECT_EQ(saved.m_nMainLeft, 220);
  EXPECT_EQ(saved.m_nMainTop, 40);
  EXPECT_EQ(saved.m_nExtraHeight, 100);
}

}  // namespace
