/*
 * Checks LayoutEngine against a fake host that keeps child rectangles in maps. Children are
 * registered with AddAnchor and a callback with AddCallback; Arrange then compares, for a new
 * client area, where each child belongs with where the host says it is, and returns a move only
 * for children that differ, asking the host about a full redraw only where the size changed.
 * Entries, Find, size and Clear expose what was registered.
 */
#include "layout/layout_engine.h"

#include <gtest/gtest.h>

#include <map>

namespace layout {
namespace {

// Children as rectangles; the callback entry 1 places child 99 on a rectangle of its own.
class FakeHost : public LayoutHost {
 public:
  // Unknown ids read as an empty rectangle and unknown redraw answers as false, since operator[]
  // inserts a default.
  std::map<ChildId, Rect> rects;
  std::map<ChildId, bool> redraw;
  bool pageExists = true;
  // Child 99's placement: 4 and 30 in from the top-left, 4 in from the bottom-right, so in 300 x
  // 300 it covers {4, 30, 296, 296}.
  Placement page{kTopLeft, {4, 30}, kBottomRight, {-4, -4}};
  int redrawQuestions = 0;

  Rect ChildRect(ChildId child) override { return rects[child]; }
  bool NeedsFullRedraw(const LayoutEntry& entry, const Rect&, const Rect&) override {
    ++redrawQuestions;
    return redraw[entry.child];
  }
  bool ArrangeCallback(LayoutEntry& entry, const Rect&) override {
    // Only callback 1 is answered, and only while the page exists; returning false leaves the
    // entry out.
    if (entry.callbackId != 1 || !pageExists) return false;
    entry.child = 99;
    entry.placement = page;
    return true;
  }
};

class LayoutEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    // The rectangles match the anchored layout, so arranging 300 x 200 finds nothing to move.
    host.rects = {{1, {10, 10, 290, 40}}, {2, {10, 50, 290, 190}}, {3, {200, 170, 290, 190}}, {99, {4, 30, 296, 196}}};
    // 300 x 200: a bar along the top, a stretched list, a button at the bottom right.
    engine.AddAnchor(1, "Edit", 300, 200, host.rects[1], kTopLeft, kTopRight, false, {});
    engine.AddAnchor(2, "SysListView32", 300, 200, host.rects[2], kTopLeft, kBottomRight, false, {});
    engine.AddAnchor(3, "Button", 300, 200, host.rects[3], kBottomRight, kNoAnchor, false, {});
    engine.AddCallback(1);
  }
  FakeHost host;
  LayoutEngine engine;
};

TEST_F(LayoutEngineTest, TheSameClientAreaMovesNothing) {
  EXPECT_TRUE(engine.Arrange({0, 0, 300, 200}, host).empty());
  EXPECT_EQ(host.redrawQuestions, 0);
}

TEST_F(LayoutEngineTest, TallerMovesOnlyTheChildrenThatChangeInOrderPlainFirst) {
  // With 100 more height the list's bottom goes from 190 to 290 and the button moves down to {200,
  // 270, 290, 290}; the edit bar's two top anchors take no share of the height, so it stays.
  host.redraw[2] = true;
  const auto moves = engine.Arrange({0, 0, 300, 300}, host);
  ASSERT_EQ(moves.size(), 3u);  // the top bar keeps its place and size
  EXPECT_EQ(moves[0].child, 2u);
  EXPECT_EQ(moves[0].move.rect, (Rect{10, 50, 290, 290}));
  EXPECT_TRUE(moves[0].move.noMove);
  EXPECT_FALSE(moves[0].move.noSize);
  // discard echoes the host's redraw answer; the button only moved, was never asked, and keeps
  // discard false.
  EXPECT_TRUE(moves[0].move.discard);
  EXPECT_EQ(moves[1].child, 3u);
  EXPECT_EQ(moves[1].move.rect, (Rect{200, 270, 290, 290}));
  EXPECT_FALSE(moves[1].move.noMove);
  EXPECT_TRUE(moves[1].move.noSize);
  EXPECT_FALSE(moves[1].move.discard);
  EXPECT_EQ(moves[2].child, 99u);
  EXPECT_EQ(moves[2].move.rect, (Rect{4, 30, 296, 296}));
  // Only the children whose size changed are asked about a redraw.
  EXPECT_EQ(host.redrawQuestions, 2);
}

TEST_F(LayoutEngineTest, ACallbackEntryWithoutAWindowIsSkipped) {
  host.pageExists = false;
  const auto moves = engine.Arrange({0, 0, 300, 300}, host);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[1].child, 3u);
  // Entries also omits the callback entry while it has no window, listing only the three anchors.
  EXPECT_EQ(engine.Entries({0, 0, 300, 300}, host).size(), 3u);
}

TEST_F(LayoutEngineTest, AChildAlreadyWhereItBelongsIsLeftOut) {
  host.rects[2] = {10, 50, 290, 290};
  const auto moves = engine.Arrange({0, 0, 300, 300}, host);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].child, 3u);
}

TEST_F(LayoutEngineTest, EntriesKeepWhatWasFoundAtAnchoringAndClearEmptiesThem) {
  // messageSupport and the properties given here come back unchanged from Entries, and the
  // callback entry follows the four anchors.
  engine.AddAnchor(4, "Button", 300, 200, {0, 0, 10, 10}, kTopLeft, kNoAnchor, true, {true, false, false, true});
  const auto entries = engine.Entries({0, 0, 300, 200}, host);
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[3].className, "Button");
  EXPECT_TRUE(entries[3].messageSupport);
  EXPECT_TRUE(entries[3].properties.askClipping);
  EXPECT_TRUE(entries[3].properties.needsRefresh);
  EXPECT_EQ(entries[4].callbackId, 1);
  EXPECT_EQ(entries[4].child, 99u);
  EXPECT_EQ(engine.size(), 5u);
  ASSERT_NE(engine.Find(2), nullptr);
  EXPECT_EQ(engine.Find(2)->className, "SysListView32");
  EXPECT_EQ(engine.Find(99), nullptr);  // callback entries have no window of their own
  engine.Clear();
  EXPECT_EQ(engine.size(), 0u);
  EXPECT_EQ(engine.Find(2), nullptr);
  // After Clear not even the callback entry is arranged.
  EXPECT_TRUE(engine.Arrange({0, 0, 300, 300}, host).empty());
}

}  // namespace
}  // namespace layout
