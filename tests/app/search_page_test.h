#pragma once
// The program's windows in the test's own process, searching the stand-in catalogue server,
// with the cache in a folder of the test's own.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "res/resource.h"
#include "tests/app/search_app.h"
#include "tests/app/search_server.h"
#include "tests/app/test_app.h"
#include "tests/support/test_support.h"

class SearchPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    albums_ = StartAgainstSearchServer(app_, folder_.path());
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
    ASSERT_TRUE(PumpUntil([&] { return SearchEnded(); }, 15000)) << artist;
  }
  // The Search button is back and the caption says so.
  bool SearchEnded() const {
    char text[32] = "";
    GetDlgItemTextA(albums_, IDC_ALBUMS_SEARCH, text, sizeof text);
    return std::string(text) == "&Search" && app_.sheet().GetText() == "Corvantis - Ready";
  }

  testing_support::TempDir folder_;
  testing_support::ScopedCurrentDir inFolder_{folder_.path()};
  TestApp app_;
  HWND albums_ = nullptr;
  HWND list_ = nullptr;
};
