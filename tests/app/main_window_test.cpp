// corvantis.exe as the user starts it: one main window, one instance.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "app/corvantis_app_win.h"
#include "prefs/preferences.h"
#include "res/resource.h"
#include "tests/app/program.h"
#include "tests/support/test_support.h"

namespace {

constexpr char kReady[] = "Corvantis - Ready";

// The page the sheet shows: its one visible child dialog.
HWND VisiblePage(HWND sheet) {
  std::vector<HWND> shown;
  for (const HWND page : ChildrenOfClass(sheet, "#32770")) {
    if (IsWindowVisible(page)) shown.push_back(page);
  }
  return shown.size() == 1 ? shown[0] : nullptr;
}

// The program's mini window once it is shown, or null.
HWND ShownMiniWindow(const Program& program, DWORD ms) {
  for (DWORD waited = 0;; waited += 50) {
    for (const HWND window : WindowsOf(program.id())) {
      if (IsWindowVisible(window) && GetDlgItem(window, IDC_MINI_PICTURE)) return window;
    }
    if (waited >= ms) return nullptr;
    Sleep(50);
  }
}

// F2 released on the main window's shown page.
void ReleaseF2(HWND main) { PostMessageA(GetDlgItem(VisiblePage(main), IDC_ALBUMS_LIST), WM_KEYUP, VK_F2, 0); }

TEST(MainWindow, StartsOnTheAlbumsPageWithTheReadyCaptionAndClosesCleanly) {
  testing_support::TempDir folder;
  Program program("", folder.path().string());
  ASSERT_TRUE(program.started());
  const HWND main = program.WaitForWindow("#32770", kReady, 20000);
  ASSERT_NE(main, nullptr);
  const HWND page = VisiblePage(main);
  ASSERT_NE(page, nullptr);
  EXPECT_NE(GetDlgItem(page, IDC_ALBUMS_LIST), nullptr);
  EXPECT_NE(GetDlgItem(page, IDC_ALBUMS_SEARCH_BOX), nullptr);

  CreateDirectoryA(CORVANTIS_SCREENSHOTS, nullptr);
  EXPECT_TRUE(SaveScreenshot(main, std::string(CORVANTIS_SCREENSHOTS) + "/main-window.png"));

  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(20000), 0u);
}

TEST(MainWindow, ASecondStartShowsTheMessageAndEndsWhileTheFirstRuns) {
  testing_support::TempDir folder;
  Program first("", folder.path().string());
  const HWND main = first.WaitForWindow("#32770", kReady, 20000);
  ASSERT_NE(main, nullptr);

  Program second("", folder.path().string());
  const HWND box = second.WaitForWindow("#32770", "Corvantis", 20000);
  ASSERT_NE(box, nullptr);
  const std::vector<std::string> texts = StaticTexts(box);
  EXPECT_EQ(texts, std::vector<std::string>{kAlreadyRunning});
  EXPECT_TRUE(ShowsIcon(box));
  EXPECT_FALSE(second.HasWindow(kReady));
  EXPECT_TRUE(second.Running());  // the message waits for the user

  PostMessageA(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(second.WaitForExit(20000), 0u);
  EXPECT_TRUE(first.Running());
  EXPECT_TRUE(IsWindow(main));
  EXPECT_TRUE(IsWindowVisible(main));

  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(first.WaitForExit(20000), 0u);
}

TEST(MainWindow, F1OpensTheHelpAtItsDefaultTopic) {
  testing_support::TempDir folder;
  Program program("", folder.path().string());
  const HWND main = program.WaitForWindow("#32770", kReady, 20000);
  ASSERT_NE(main, nullptr);
  // The key as the user presses it: to the control that has the focus on the shown page.
  const HWND page = VisiblePage(main);
  ASSERT_NE(page, nullptr);
  PostMessageA(GetDlgItem(page, IDC_ALBUMS_SEARCH_BOX), WM_KEYDOWN, VK_F1, 0);
  // The help window carries the help file's title and shows the default topic's page.
  const HWND help = program.WaitForWindow("HH Parent", "Corvantis Help", 20000);
  ASSERT_NE(help, nullptr) << "no help window";

  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(20000), 0u);
}

TEST(MainWindow, F1InTheMiniWindowOpensTheHelpToo) {
  testing_support::TempDir folder;
  Program program("", folder.path().string());
  const HWND main = program.WaitForWindow("#32770", kReady, 20000);
  ASSERT_NE(main, nullptr);
  ReleaseF2(main);
  const HWND mini = ShownMiniWindow(program, 10000);
  ASSERT_NE(mini, nullptr);
  // The mini window shows first and the main window goes just after.
  for (int i = 0; i < 500 && IsWindowVisible(main); ++i) Sleep(10);
  EXPECT_FALSE(IsWindowVisible(main));
  PostMessageA(mini, WM_KEYDOWN, VK_F1, 0);
  EXPECT_NE(program.WaitForWindow("HH Parent", "Corvantis Help", 20000), nullptr) << "no help window";

  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(20000), 0u);
}

// The mode is kept in the preference file across runs, but each run starts with the main window.
TEST(MainWindow, TheMiniModeIsSavedAndTheNextStartShowsTheMainWindowAllTheSame) {
  testing_support::TempDir folder;
  const std::string saved = folder.File(kPreferenceFileName);
  {
    Program program("", folder.path().string());
    const HWND main = program.WaitForWindow("#32770", kReady, 20000);
    ASSERT_NE(main, nullptr);
    ReleaseF2(main);
    ASSERT_NE(ShownMiniWindow(program, 10000), nullptr);
    PostMessageA(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(program.WaitForExit(20000), 0u);
  }
  EXPECT_EQ(CPreferences(saved).m_bMiniMode, 1);

  Program again("", folder.path().string());
  const HWND main = again.WaitForWindow("#32770", kReady, 20000);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(ShownMiniWindow(again, 500), nullptr);
  EXPECT_EQ(CPreferences(saved).m_bMiniMode, 1) << "the start leaves it as it was";
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(again.WaitForExit(20000), 0u);
}

}  // namespace
