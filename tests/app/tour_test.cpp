// A first look at the program, as a new user has it: no saved settings, every page opened in
// turn and the mini window, one screenshot each under the build tree's screenshots folder.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "res/resource.h"
#include "tests/app/program.h"
#include "tests/app/screen_pixels.h"
#include "tests/support/test_support.h"

namespace {

// Title of the main dialog once it is ready; SetUp waits for it, and the mini-window search skips
// any window that carries it.
constexpr char kReady[] = "Corvantis - Ready";
// In tab order: the test selects index i and expects the page shown to be titled kPages[i].
constexpr const char* kPages[] = {"Albums", "Cover", "Reviews", "ID3 Manager", "Preferences", "About"};

std::string Title(HWND window) {
  char text[128] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// Only the selected page is visible, so the first visible dialog child is the current page; null
// if none is shown yet.
HWND VisiblePage(HWND sheet) {
  for (const HWND page : ChildrenOfClass(sheet, "#32770")) {
    if (IsWindowVisible(page)) return page;
  }
  return nullptr;
}

// Lowercases and turns spaces into dashes, e.g. index 4 with "ID3 Manager" gives
// ".../tour-4-id3-manager.png".
std::string ShotPath(int index, std::string name) {
  for (char& c : name) c = c == ' ' ? '-' : static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return std::string(CORVANTIS_SCREENSHOTS) + "/tour-" + std::to_string(index) + "-" + name + ".png";
}

class Tour : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDirectoryA(CORVANTIS_SCREENSHOTS, nullptr);
    // folder_ is declared before program_, so the temporary folder exists when the program is
    // started with it.
    main_ = program_.WaitForWindow("#32770", kReady, 20000);
    ASSERT_NE(main_, nullptr);
  }
  void TearDown() override {
    // Skips closing when the program has already exited; otherwise a WM_CLOSE must end it with
    // exit code 0 within 20 s.
    if (!program_.Running()) return;
    PostMessageA(main_, WM_CLOSE, 0, 0);
    EXPECT_EQ(program_.WaitForExit(20000), 0u);
  }

  testing_support::TempDir folder_;
  Program program_{"", folder_.path().string()};
  HWND main_ = nullptr;
};

TEST_F(Tour, EveryPageFillsTheTabAreaAndIsPhotographed) {
  RECT first{};
  for (int index = 0; index < 6; ++index) {
    SCOPED_TRACE(kPages[index]);
    SendMessageA(main_, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
    // A fixed pause before the visible page is looked up.
    Sleep(200);
    const HWND page = VisiblePage(main_);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Title(page), kPages[index]);
    RECT r;
    GetWindowRect(page, &r);
    // The first page's rectangle is the reference, and every later page must cover exactly the
    // same screen area.
    if (index == 0) first = r;
    EXPECT_TRUE(EqualRect(&r, &first));
    EXPECT_TRUE(SaveScreenshot(main_, ShotPath(index + 1, kPages[index])));
  }
}

TEST_F(Tour, TheMiniWindow) {
  PostMessageA(main_, WM_COMMAND, MAKEWPARAM(ID_SHOW_MINI, 0), 0);
  HWND mini = nullptr;
  // Polls for at most 40 × 50 ms = 2 s for another visible window of the process, not titled
  // kReady, that has the mini picture control.
  for (int i = 0; i < 40 && !mini; ++i) {
    Sleep(50);
    for (const HWND w : WindowsOf(program_.id())) {
      if (w != main_ && IsWindowVisible(w) && Title(w) != kReady && GetDlgItem(w, IDC_MINI_PICTURE)) mini = w;
    }
  }
  ASSERT_NE(mini, nullptr);
  // Nothing searched yet: the placeholder, and the label under it saying so.
  const HWND label = GetDlgItem(mini, IDC_MINI_NAME);
  // Waits up to 100 × 20 ms = 2 s for the label text before asserting it.
  for (int i = 0; i < 100 && Title(label) != "Artist not found"; ++i) Sleep(20);
  EXPECT_EQ(Title(label), "Artist not found");
  EXPECT_TRUE(IsWindowVisible(label));
  // Forces any pending paint so the pixel check sees the drawn placeholder.
  UpdateWindow(mini);
  ExpectBoxShowsPlaceholder(GetDlgItem(mini, IDC_MINI_PICTURE));
  EXPECT_TRUE(SaveScreenshot(mini, ShotPath(7, "mini")));
}

}  // namespace
