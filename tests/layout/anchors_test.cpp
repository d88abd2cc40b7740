/*
 * Checks the anchor arithmetic: AnchorAt turns a child's rectangle and two anchors into a
 * Placement of margins measured against a client size, Place turns that Placement back into a
 * rectangle for a new client area, and PlanMove compares two rectangles to say whether a move, a
 * resize or both are needed. Each anchor takes a share of the client width and height, and every
 * share here is truncated toward zero.
 */
#include "layout/anchors.h"

#include <gtest/gtest.h>

namespace layout {
namespace {

struct AnchorCase {
  const char* name;
  int clientWidth;
  int clientHeight;
  Rect child;
  Anchor topLeft;
  Anchor bottomRight;
  Margin topLeftMargin;
  Anchor expectedBottomRight;
  Margin bottomRightMargin;
};

TEST(Anchors, MarginsAreTheCornerMinusTheAnchorsShareOfTheClientSize) {
  // Each margin is the corner minus its anchor's share: in "stretched" kBottomRight takes all of
  // 300 x 200, so 110 - 300 = -190 and 70 - 200 = -130; with kNoAnchor the bottom-right corner
  // takes kBottomCenter, giving 110 - 150 = -40 and 70 - 200 = -130.
  const AnchorCase cases[] = {
      {"top-left both", 300, 200, {10, 20, 110, 70}, kTopLeft, kTopLeft, {10, 20}, kTopLeft, {110, 70}},
      {"stretched", 300, 200, {10, 20, 110, 70}, kTopLeft, kBottomRight, {10, 20}, kBottomRight, {-190, -130}},
      {"no anchor is the top-left type", 300, 200, {10, 20, 110, 70}, kBottomCenter, kNoAnchor, {-140, -180},
       kBottomCenter, {-40, -130}},
      // 333 * 50 / 100 = 166 and 201 * 50 / 100 = 100: the halves are dropped.
      {"odd size, centre", 333, 201, {10, 20, 110, 70}, kMiddleCenter, kMiddleRight, {-156, -80}, kMiddleRight,
       {-223, -30}},
      // -7 * 50 / 100 = -3, not -4: toward zero.
      {"negative size truncates toward zero", -7, -7, {0, 0, 4, 4}, kMiddleCenter, kTopRight, {3, 3}, kTopRight,
       {11, 4}},
  };
  for (const AnchorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Placement p = AnchorAt(c.clientWidth, c.clientHeight, c.child, c.topLeft, c.bottomRight);
    EXPECT_EQ(p.topLeft, c.topLeft);
    EXPECT_EQ(p.topLeftMargin, c.topLeftMargin);
    EXPECT_EQ(p.bottomRight, c.expectedBottomRight);
    EXPECT_EQ(p.bottomRightMargin, c.bottomRightMargin);
  }
}

struct PlaceCase {
  const char* name;
  Anchor topLeft;
  Anchor bottomRight;
  Rect grownClient;
  Rect expected;
};

TEST(Anchors, PlaceFollowsTheAnchorsWhenTheClientAreaChanges) {
  // Anchored in a 300 x 200 client area at (10, 20) - (110, 70).
  const Rect child{10, 20, 110, 70};
  // In "top-centre moves half" 401 * 50 / 100 = 200 and the left margin is 10 - 150 = -140, so the
  // left edge lands at 60; in "shrunk" the bottom 150 - 130 = 20 meets the top, leaving a
  // zero-height rectangle with no clamping.
  const PlaceCase cases[] = {
      {"top-left stays", kTopLeft, kNoAnchor, {0, 0, 400, 300}, {10, 20, 110, 70}},
      {"stretched grows by the growth", kTopLeft, kBottomRight, {0, 0, 400, 300}, {10, 20, 210, 170}},
      {"bottom-right moves", kBottomRight, kNoAnchor, {0, 0, 400, 300}, {110, 120, 210, 170}},
      {"top-centre moves half", kTopCenter, kNoAnchor, {0, 0, 401, 300}, {60, 20, 160, 70}},
      {"stretched to the bottom only", kTopLeft, kBottomLeft, {0, 0, 300, 250}, {10, 20, 110, 120}},
      {"offset by the client origin", kTopLeft, kBottomRight, {5, 7, 305, 207}, {15, 27, 115, 77}},
      {"shrunk", kTopLeft, kBottomRight, {0, 0, 250, 150}, {10, 20, 60, 20}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Placement p = AnchorAt(300, 200, child, c.topLeft, c.bottomRight);
    // Placing into the client area the margins came from must give the child's rectangle back.
    EXPECT_EQ(Place(p, {0, 0, 300, 200}), child);
    EXPECT_EQ(Place(p, c.grownClient), c.expected);
  }
}

TEST(Anchors, PlaceTruncatesEachShareTowardZero) {
  const Placement p{kMiddleCenter, {0, 0}, kBottomRight, {0, 0}};
  // -9 * 50 / 100 is -4.5, truncated to -4.
  EXPECT_EQ(Place(p, {0, 0, 333, 201}), (Rect{166, 100, 333, 201}));
  EXPECT_EQ(Place(p, {0, 0, -7, -9}), (Rect{-3, -4, -7, -9}));
}

struct MoveCase {
  const char* name;
  Rect from;
  Rect to;
  bool noMove;
  bool noSize;
};

TEST(Anchors, PlanMoveSaysWhatChanges) {
  const MoveCase cases[] = {
      {"nothing", {1, 2, 11, 12}, {1, 2, 11, 12}, true, true},
      {"moved", {1, 2, 11, 12}, {2, 2, 12, 12}, false, true},
      {"resized", {1, 2, 11, 12}, {1, 2, 11, 13}, true, false},
      {"both", {1, 2, 11, 12}, {0, 0, 11, 12}, false, false},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The third argument only sets discard; in "moved" the 10 x 10 size is kept, so only noMove is
    // false.
    const Move m = PlanMove(c.from, c.to, true);
    EXPECT_EQ(m.rect, c.to);
    EXPECT_EQ(m.noMove, c.noMove);
    EXPECT_EQ(m.noSize, c.noSize);
    EXPECT_EQ(m.Unchanged(), c.noMove && c.noSize);
    EXPECT_TRUE(m.discard);
    EXPECT_FALSE(PlanMove(c.from, c.to, false).discard);
  }
}

}  // namespace
}  // namespace layout
