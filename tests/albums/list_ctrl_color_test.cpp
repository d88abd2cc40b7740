// The coloured list answers the draw stages its parent reflects to it, in the test's process.
#include "albums/list_ctrl_color_win.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "catalogue/album.h"

namespace {

// The same id names the list when it is created and fills the notification's idFrom and WPARAM, so
// each notification carries the list's own id.
constexpr int kListId = 1003;
// A colour the list never chooses: what the system handed in and got back unchanged.
constexpr COLORREF kUntouched = RGB(1, 2, 3);

class ColouredListTest : public ::testing::Test {
 protected:
  // The parent is an unshown popup STATIC window, and the report-style list is its child. Both are
  // wrapped through Attach, which must succeed before any test runs.
  void SetUp() override {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    const HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(parent_.Attach(parent));
    const HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT, 0, 0, 300, 200, parent,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), nullptr, nullptr);
    ASSERT_TRUE(list_.Attach(list));
  }
  // Destroying the parent also destroys its child list.
  void TearDown() override { DestroyWindow(parent_.hwnd()); }

  // The list's answer to one stage of drawing, the colours it leaves in the record.
  LRESULT Draw(DWORD stage, int row, const CAlbum* album, COLORREF& text, COLORREF& background) const {
    NMLVCUSTOMDRAW draw{};
    draw.nmcd.hdr = {list_.hwnd(), kListId, static_cast<UINT>(NM_CUSTOMDRAW)};
    draw.nmcd.dwDrawStage = stage;
    draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
    draw.nmcd.lItemlParam = reinterpret_cast<LPARAM>(album);
    // Both colours start as kUntouched, so any colour the list leaves alone comes back as that
    // value.
    draw.clrText = kUntouched;
    draw.clrTextBk = kUntouched;
    // The record goes to the parent as WM_NOTIFY, not to the list itself.
    const LRESULT answer = parent_.SendMessage(WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&draw));
    text = draw.clrText;
    background = draw.clrTextBk;
    return answer;
  }

  wnd::Window parent_;
  CListCtrlColor list_;
};

TEST_F(ColouredListTest, StartsPlainWithNoHighlight) {
  EXPECT_EQ(list_.m_nHighlightRow, -1);
  EXPECT_EQ(list_.m_bScoreColours, 0);
  EXPECT_TRUE(list_.m_strMarkedAsin.empty());
}

TEST_F(ColouredListTest, AnswersEachStageWithTheRowColours) {
  COLORREF text, background;
  // Only the pre-paint stage asks for per-item notifications. The post-paint stages take the
  // default and leave the colours as they were.
  EXPECT_EQ(Draw(CDDS_PREPAINT, 0, nullptr, text, background), CDRF_NOTIFYITEMDRAW);
  EXPECT_EQ(Draw(CDDS_POSTPAINT, 1, nullptr, text, background), CDRF_DODEFAULT);
  EXPECT_EQ(Draw(CDDS_ITEMPOSTPAINT, 1, nullptr, text, background), CDRF_DODEFAULT);
  EXPECT_EQ(background, kUntouched);

  const COLORREF tint = RGB(230, 230, 255), red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
  // Any change of colour answers CDRF_NEWFONT, and no change answers CDRF_DODEFAULT. For example,
  // highlighting row 4 turns its text red and leaves the even row's background untouched. A score
  // of 3 on an unmarked album gives blue text over the lighter scored background.
  struct Case {
    const char* name;
    int highlight;
    int scoreColours;
    std::string marked;
    int row;
    int score;  // -2: no album
    std::string asin;
    LRESULT answer;
    COLORREF text, background;
  } cases[] = {
      {"row 0 of a plain list", -1, 0, "", 0, -2, "", CDRF_DODEFAULT, kUntouched, kUntouched},
      {"row 1 of a plain list", -1, 0, "", 1, -2, "", CDRF_NEWFONT, kUntouched, tint},
      {"matched track at row 3", 3, 0, "", 3, -2, "", CDRF_NEWFONT, red, tint},
      {"matched track at row 4", 4, 0, "", 4, -2, "", CDRF_NEWFONT, red, kUntouched},
      {"album with score -1", -1, 1, "A", 1, -1, "A", CDRF_NEWFONT, kUntouched, tint},
      {"chosen album, score 3", -1, 1, "A", 1, 3, "A", CDRF_NEWFONT, blue, RGB(255, 190, 190)},
      {"another album, score 3", -1, 1, "A", 2, 3, "B", CDRF_NEWFONT, blue, RGB(255, 210, 210)},
      {"score 0", -1, 1, "A", 0, 0, "B", CDRF_NEWFONT, RGB(160, 160, 255), RGB(255, 210, 210)},
      {"score 1", -1, 1, "A", 0, 1, "B", CDRF_NEWFONT, RGB(100, 100, 255), RGB(255, 210, 210)},
      {"score 2 over red", 0, 1, "A", 0, 2, "B", CDRF_NEWFONT, RGB(60, 60, 255), RGB(255, 210, 210)},
      {"empty marked ASIN", -1, 1, "", 0, 2, "B0CV010001", CDRF_NEWFONT, RGB(60, 60, 255), RGB(255, 210, 210)},
      {"no album on the row", 3, 1, "", 3, -2, "", CDRF_NEWFONT, red, tint},
  };
  for (const Case& c : cases) {
    list_.m_nHighlightRow = c.highlight;
    list_.m_bScoreColours = c.scoreColours;
    list_.m_strMarkedAsin = c.marked;
    CAlbum album;
    album.SetAsin(c.asin);
    album.m_nScore = c.score;
    // Each case sets all three list fields first, so no case depends on the one before it.
    EXPECT_EQ(Draw(CDDS_ITEMPREPAINT, c.row, c.score == -2 ? nullptr : &album, text, background), c.answer) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(background, c.background) << c.name;
  }
}

}  // namespace
