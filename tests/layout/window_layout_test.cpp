// The layout engine on real windows: deferred moves of the children that change, the
// "WMU_RESIZESUPPORT" query answered by a child of our own, and the background erase that
// leaves out the children that paint themselves.
#include "layout/window_layout_win.h"

#include <gtest/gtest.h>

namespace {

using layout::Rect;

// A child that answers the layout query: ask about clipping and refresh every time.
struct Answers {
  int clipQuestions = 0;
  BOOL clip = FALSE;
  int refreshQuestions = 0;
  RECT from{};
  RECT to{};
} answers;

LRESULT CALLBACK AnsweringChild(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
  if (message == layout::ResizeSupportMessage()) {
    switch (wp) {
      case layout::kQueryProperties:
        *reinterpret_cast<layout::ResizeProperties*>(lp) = {TRUE, TRUE, FALSE, FALSE};
        return 1;
      case layout::kQueryClipping:
        ++answers.clipQuestions;
        *reinterpret_cast<BOOL*>(lp) = answers.clip;
        return 1;
      case layout::kQueryRefresh: {
        auto& query = *reinterpret_cast<layout::RefreshQuery*>(lp);
        ++answers.refreshQuestions;
        answers.from = query.from;
        answers.to = query.to;
        query.needsRefresh = TRUE;
        return 1;
      }
    }
  }
  return DefWindowProcA(hwnd, message, wp, lp);
}

class WindowLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    answers = {};
    WNDCLASSA c{};
    c.lpfnWndProc = &DefWindowProcA;
    c.hInstance = GetModuleHandleA(nullptr);
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    c.lpszClassName = "LayoutTestParent";
    RegisterClassA(&c);
    c.lpfnWndProc = &AnsweringChild;
    c.hbrBackground = nullptr;
    c.lpszClassName = "LayoutTestAnswering";
    RegisterClassA(&c);

    RECT frame{0, 0, 300, 200};
    AdjustWindowRectEx(&frame, WS_POPUP, FALSE, 0);
    const HWND hwnd = CreateWindowExA(0, "LayoutTestParent", "", WS_POPUP | WS_VISIBLE, 0, 0, frame.right - frame.left,
                                      frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hwnd, nullptr);
    ASSERT_TRUE(parent_.Attach(hwnd));
    edit_ = Child("Edit", WS_BORDER, {10, 10, 290, 40});
    group_ = Child("Button", BS_GROUPBOX, {10, 50, 140, 190});
    frame_ = Child("Static", SS_BLACKFRAME, {150, 50, 200, 100});
    answering_ = Child("LayoutTestAnswering", 0, {150, 110, 290, 190});
    layout_.AnchorChild(edit_, layout::kTopLeft, layout::kTopRight);
    layout_.AnchorChild(group_, layout::kTopLeft, layout::kBottomLeft);
    layout_.AnchorChild(frame_, layout::kTopLeft);
    layout_.AnchorChild(answering_, layout::kTopLeft, layout::kBottomRight);
  }

  HWND Child(const char* className, DWORD style, const RECT& r) {
    return CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent_.hwnd(), nullptr, GetModuleHandleA(nullptr), nullptr);
  }

  void ResizeParent(int width, int height) const {
    SetWindowPos(parent_.hwnd(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  wnd::Window parent_;
  layout::WindowLayout layout_{parent_};
  HWND edit_ = nullptr;
  HWND group_ = nullptr;
  HWND frame_ = nullptr;
  HWND answering_ = nullptr;
};

TEST_F(WindowLayoutTest, MovesTheChildrenByTheirAnchorsAndAsksTheAnsweringChild) {
  const layout::LayoutEntry* entry = layout_.Find(answering_);
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->messageSupport);
  EXPECT_TRUE(entry->properties.askRefresh);
  EXPECT_FALSE(layout_.Find(frame_)->messageSupport);
  EXPECT_FALSE(layout_.Find(frame_)->properties.likesClipping);  // a frame is drawn over the background
  EXPECT_TRUE(layout_.Find(edit_)->properties.likesClipping);

  ResizeParent(400, 300);
  layout_.RelayoutChildren();
  EXPECT_EQ(layout::ChildRectInParent(edit_), (Rect{10, 10, 390, 40}));
  EXPECT_EQ(layout::ChildRectInParent(group_), (Rect{10, 50, 140, 290}));
  EXPECT_EQ(layout::ChildRectInParent(frame_), (Rect{150, 50, 200, 100}));
  EXPECT_EQ(layout::ChildRectInParent(answering_), (Rect{150, 110, 390, 290}));
  EXPECT_EQ(answers.refreshQuestions, 1);
  EXPECT_EQ(layout::ToRect(answers.from), (Rect{150, 110, 290, 190}));
  EXPECT_EQ(layout::ToRect(answers.to), (Rect{150, 110, 390, 290}));

  // The same size again: nothing moves, nobody is asked.
  layout_.RelayoutChildren();
  EXPECT_EQ(answers.refreshQuestions, 1);
}

TEST_F(WindowLayoutTest, TheBackgroundEraseLeavesOutTheChildrenThatMayBeClipped) {
  const HDC screen = GetDC(nullptr);
  const HDC dc = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, 300, 200);
  ReleaseDC(nullptr, screen);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all{0, 0, 300, 200};
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const auto erase = [&] {
    FillRect(dc, &all, red);
    layout_.EraseBackground(dc);
  };
  const COLORREF white = RGB(255, 255, 255);

  erase();
  EXPECT_EQ(GetPixel(dc, 5, 5), white);       // no child there
  EXPECT_EQ(GetPixel(dc, 100, 20), RGB(255, 0, 0));  // the edit paints itself: left out
  EXPECT_EQ(GetPixel(dc, 70, 120), white);    // a group box is drawn over the background
  EXPECT_EQ(GetPixel(dc, 170, 70), white);    // so is a frame
  EXPECT_EQ(GetPixel(dc, 200, 150), white);   // the answering child says: do not clip me
  EXPECT_EQ(answers.clipQuestions, 1);

  answers.clip = TRUE;
  erase();
  EXPECT_EQ(GetPixel(dc, 200, 150), RGB(255, 0, 0));
  EXPECT_EQ(answers.clipQuestions, 2);

  // A hidden child is not considered: the background shows where it is.
  ShowWindow(edit_, SW_HIDE);
  erase();
  EXPECT_EQ(GetPixel(dc, 100, 20), white);

  SelectObject(dc, old);
  DeleteObject(red);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace
