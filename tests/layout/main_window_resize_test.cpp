// corvantis.exe's main window stretched in height: the tab area and the page follow it, the
// Albums page shares the extra height between its lists, and the extra height comes back
// unchanged at the next start.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "prefs/preferences.h"
#include "res/resource.h"
#include "tests/app/program.h"
#include "tests/support/test_support.h"

namespace {

constexpr char kReady[] = "Corvantis - Ready";
constexpr int kTabControl = 12320;

RECT WindowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}
int Height(const RECT& r) { return r.bottom - r.top; }
int Width(const RECT& r) { return r.right - r.left; }

HWND VisiblePage(HWND sheet) {
  for (const HWND page : ChildrenOfClass(sheet, "#32770")) {
    if (IsWindowVisible(page)) return page;
  }
  return nullptr;
}

// Waits until the window has that height (moves are posted on to the pages).
bool WaitForHeight(HWND window, int height) {
  for (int i = 0; i < 100; ++i) {
    if (Height(WindowRect(window)) == height) return true;
    Sleep(20);
  }
  return false;
}

void Resize(HWND window, int width, int height) {
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Sleep(200);
}

class MainWindowResize : public ::testing::Test {
 protected:
  void Start() {
    program_ = std::make_unique<Program>("", folder_.path().string());
    ASSERT_TRUE(program_->started());
    main_ = program_->WaitForWindow("#32770", kReady, 20000);
    ASSERT_NE(main_, nullptr);
    // The placement from the preferences follows the first paint.
    Sleep(300);
    albums_ = VisiblePage(main_);
    ASSERT_NE(albums_, nullptr);
  }
  void Stop() {
    PostMessageA(main_, WM_CLOSE, 0, 0);
    EXPECT_EQ(program_->WaitForExit(20000), 0u);
  }
  CPreferences Stored() const { return CPreferences(folder_.File("cvpf.dat")); }

  testing_support::TempDir folder_;
  std::unique_ptr<Program> program_;
  HWND main_ = nullptr;
  HWND albums_ = nullptr;
};

TEST_F(MainWindowResize, HundredPixelsTallerGiveTheTrackListEightyAndTheAlbumListTwenty) {
  Start();
  const RECT window = WindowRect(main_);
  const HWND tab = GetDlgItem(main_, kTabControl);
  const RECT tabBefore = WindowRect(tab);
  const RECT pageBefore = WindowRect(albums_);
  const RECT tracksBefore = WindowRect(GetDlgItem(albums_, IDC_ALBUMS_TRACKS));
  const RECT albumsBefore = WindowRect(GetDlgItem(albums_, IDC_ALBUMS_LIST));

  Resize(main_, Width(window), Height(window) + 100);
  ASSERT_TRUE(WaitForHeight(main_, Height(window) + 100));
  EXPECT_EQ(Height(WindowRect(tab)), Height(tabBefore) + 100);
  EXPECT_EQ(Height(WindowRect(albums_)), Height(pageBefore) + 100);
  const RECT tracks = WindowRect(GetDlgItem(albums_, IDC_ALBUMS_TRACKS));
  const RECT albums = WindowRect(GetDlgItem(albums_, IDC_ALBUMS_LIST));
  EXPECT_EQ(tracks.top, tracksBefore.top);
  EXPECT_EQ(Height(tracks), Height(tracksBefore) + 80);
  EXPECT_EQ(Width(tracks), Width(tracksBefore));
  EXPECT_EQ(albums.top, albumsBefore.top + 80);
  EXPECT_EQ(Height(albums), Height(albumsBefore) + 20);
  EXPECT_EQ(albums.left, albumsBefore.left);
  EXPECT_EQ(Width(albums), Width(albumsBefore));
  EXPECT_EQ(Stored().m_nExtraHeight, 100);

  // Up where the whole window fits on the 768-pixel screen.
  SetWindowPos(main_, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  CreateDirectoryA(CORVANTIS_SCREENSHOTS, nullptr);
  EXPECT_TRUE(SaveScreenshot(main_, std::string(CORVANTIS_SCREENSHOTS) + "/albums-stretched.png"));
  Stop();
}

TEST_F(MainWindowResize, TheWidthStaysAndTheHeightNeverGoesBelowTheFirst) {
  Start();
  const RECT window = WindowRect(main_);
  Resize(main_, Width(window) + 60, Height(window));
  EXPECT_EQ(Width(WindowRect(main_)), Width(window));
  Resize(main_, Width(window) - 60, Height(window) - 80);
  EXPECT_EQ(Width(WindowRect(main_)), Width(window));
  EXPECT_EQ(Height(WindowRect(main_)), Height(window));
  EXPECT_EQ(Stored().m_nExtraHeight, 0);
  Stop();
}

TEST_F(MainWindowResize, APageShownAfterAResizeFillsTheTabArea) {
  Start();
  const RECT window = WindowRect(main_);
  Resize(main_, Width(window), Height(window) + 100);
  const RECT albumsPage = WindowRect(albums_);
  for (int index : {4, 1, 3, 2, 5}) {
    SCOPED_TRACE("page " + std::to_string(index));
    SendMessageA(main_, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
    Sleep(200);
    const HWND page = VisiblePage(main_);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page, albums_);
    const RECT r = WindowRect(page);
    EXPECT_EQ(r.left, albumsPage.left);
    EXPECT_EQ(r.top, albumsPage.top);
    EXPECT_EQ(r.right, albumsPage.right);
    EXPECT_EQ(r.bottom, albumsPage.bottom);
  }
  Stop();
}

// A minimised window has no client area; the pages and the stored height stay as they were.
TEST_F(MainWindowResize, MinimisingAndRestoringKeepsTheLayoutAndTheExtraHeight) {
  Start();
  const RECT window = WindowRect(main_);
  Resize(main_, Width(window), Height(window) + 100);
  const RECT tracks = WindowRect(GetDlgItem(albums_, IDC_ALBUMS_TRACKS));
  const RECT page = WindowRect(albums_);
  ShowWindow(main_, SW_MINIMIZE);
  Sleep(300);
  EXPECT_EQ(Stored().m_nExtraHeight, 100);
  ShowWindow(main_, SW_RESTORE);
  Sleep(300);
  EXPECT_EQ(Stored().m_nExtraHeight, 100);
  EXPECT_EQ(Height(WindowRect(main_)), Height(window) + 100);
  EXPECT_EQ(Height(WindowRect(albums_)), Height(page));
  EXPECT_EQ(Height(WindowRect(GetDlgItem(albums_, IDC_ALBUMS_TRACKS))), Height(tracks));
  Stop();
}

// The main window starts taller by the stored extra height; measured against the page as
// laid out at start, the Albums page finds the same extra height, not a larger one.
TEST_F(MainWindowResize, TheExtraHeightSurvivesARestartWithoutGrowing) {
  Start();
  const RECT first = WindowRect(main_);
  Resize(main_, Width(first), Height(first) + 100);
  // Where the whole window lies in the work area: one that reaches under the taskbar would
  // be moved up at the next start.
  SetWindowPos(main_, nullptr, 30, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Sleep(200);
  const RECT stretched = WindowRect(main_);
  const RECT tracks = WindowRect(GetDlgItem(albums_, IDC_ALBUMS_TRACKS));
  const RECT albums = WindowRect(GetDlgItem(albums_, IDC_ALBUMS_LIST));
  Stop();
  for (int restart = 0; restart < 2; ++restart) {
    SCOPED_TRACE("restart " + std::to_string(restart));
    Start();
    EXPECT_EQ(Height(WindowRect(main_)), Height(first) + 100);
    EXPECT_EQ(WindowRect(main_).left, stretched.left);
    EXPECT_EQ(WindowRect(main_).top, stretched.top);
    EXPECT_EQ(Height(WindowRect(GetDlgItem(albums_, IDC_ALBUMS_TRACKS))), Height(tracks));
    const RECT albumsNow = WindowRect(GetDlgItem(albums_, IDC_ALBUMS_LIST));
    EXPECT_EQ(albumsNow.top - WindowRect(main_).top, albums.top - stretched.top);
    EXPECT_EQ(Height(albumsNow), Height(albums));
    Stop();
    EXPECT_EQ(Stored().m_nExtraHeight, 100);
  }
}

// A place saved on a monitor that is gone, or beyond the screen: the window starts in the work
// area, whole, with its extra height.
TEST_F(MainWindowResize, ASavedPlaceOffTheScreenComesBackIntoTheWorkArea) {
  CPreferences saved(folder_.File("cvpf.dat"));
  saved.m_nMainLeft = 3000;
  saved.m_nMainTop = 2000;
  saved.m_nExtraHeight = 40;
  ASSERT_TRUE(saved.SavePreferences(folder_.File("cvpf.dat")));
  Start();
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  const RECT window = WindowRect(main_);
  EXPECT_EQ(window.right, work.right);
  EXPECT_EQ(window.bottom, work.bottom);
  EXPECT_GE(window.left, work.left);
  EXPECT_GE(window.top, work.top);
  CreateDirectoryA(CORVANTIS_SCREENSHOTS, nullptr);
  EXPECT_TRUE(SaveScreenshot(main_, std::string(CORVANTIS_SCREENSHOTS) + "/main-back-on-screen.png"));
  Stop();
  EXPECT_EQ(Stored().m_nExtraHeight, 40);
  EXPECT_EQ(Stored().m_nMainLeft, window.left);
}

}  // namespace
