#pragma once
// The program's windows in the test's own process, searching the stand-in catalogue server,
// with the cache in a folder of the test's own.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "catalogue/naming.h"
#include "res/resource.h"
#include "tests/app/search_server.h"
#include "tests/app/test_app.h"
#include "tests/support/test_support.h"

class SearchPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Control("/_control/reset");
    _putenv_s("CORVANTIS_CATALOGUE_HOST_US", ("127.0.0.1:" + ServerPort()).c_str());
    ASSERT_TRUE(app_.InitInstance());
    SetCacheFolder((folder_.path() / "cache").string());
    albums_ = reinterpret_cast<HWND>(app_.sheet().SendMessage(PSM_INDEXTOHWND, 0));
    ASSERT_NE(albums_, nullptr);
    list_ = GetDlgItem(albums_, IDC_ALBUMS_LIST);
    ShowWindow(app_.sheet().hwnd(), SW_SHOWNORMAL);
    SetForegroundWindow(app_.sheet().hwnd());
  }
  void TearDown() override { EXPECT_EQ(app_.Close(), 0); }

  // Searches the artist from the Albums page and waits for the search's end.
  void Search(const std::string& artist) {
    SetDlgItemTextA(albums_, IDC_ALBUMS_SEARCH_BOX, artist.c_str());
    SendMessageA(albums_, WM_COMMAND, MAKEWPARAM(IDC_ALBUMS_SEARCH, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(albums_, IDC_ALBUMS_SEARCH)));
    ASSERT_TRUE(PumpUntil([&] {
      char text[32] = "";
      GetDlgItemTextA(albums_, IDC_ALBUMS_SEARCH, text, sizeof text);
      return std::string(text) == "&Search" && app_.sheet().GetText() == "Corvantis - Ready";
    }, 15000)) << artist;
  }

  testing_support::TempDir folder_;
  testing_support::ScopedCurrentDir inFolder_{folder_.path()};
  TestApp app_;
  HWND albums_ = nullptr;
  HWND list_ = nullptr;
};
