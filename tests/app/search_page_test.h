#pragma once
// The program's windows in the test's own process, searching the stand-in catalogue server,
// with the cache in a folder of the test's own.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "catalogue/album.h"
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
  // Makes the first listed album that `accept` takes the current one, as a click on its row
  // does; null when none is listed.
  template <class Accept>
  CAlbum* ChooseAlbum(Accept accept) const {
    const int rows = static_cast<int>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
      LVITEMA item{};
      item.mask = LVIF_PARAM;
      item.iItem = row;
      SendMessageA(list_, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
      auto* album = reinterpret_cast<CAlbum*>(item.lParam);
      if (!album || !accept(*album)) continue;
      NMITEMACTIVATE activate{};
      activate.hdr = {list_, IDC_ALBUMS_LIST, static_cast<UINT>(LVN_ITEMACTIVATE)};
      activate.iItem = row;
      SendMessageA(albums_, WM_NOTIFY, IDC_ALBUMS_LIST, reinterpret_cast<LPARAM>(&activate));
      return album;
    }
    return nullptr;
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
