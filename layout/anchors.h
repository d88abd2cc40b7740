#pragma once
// The arithmetic of anchored children: where a child sits, given the parent's client size,
// and what a move of it has to do. Plain integers, so the rules are tested without windows.
#include <cstdint>

namespace layout {

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const Rect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const Rect& o) const { return !(*this == o); }
};

// A point of the parent's client area, in percent of its width and height (0 to 100).
struct Anchor {
  int h;
  int v;
  bool operator==(const Anchor& o) const { return h == o.h && v == o.v; }
};

inline constexpr Anchor kTopLeft{0, 0};
inline constexpr Anchor kTopCenter{50, 0};
inline constexpr Anchor kTopRight{100, 0};
inline constexpr Anchor kMiddleLeft{0, 50};
inline constexpr Anchor kMiddleCenter{50, 50};
inline constexpr Anchor kMiddleRight{100, 50};
inline constexpr Anchor kBottomLeft{0, 100};
inline constexpr Anchor kBottomCenter{50, 100};
inline constexpr Anchor kBottomRight{100, 100};
// As the bottom-right anchor: the same as the top-left one.
inline constexpr Anchor kNoAnchor{-1, -1};

struct Margin {
  int x;
  int y;
  bool operator==(const Margin& o) const { return x == o.x && y == o.y; }
};

// Both corners of a child: each an anchor plus a pixel offset from it.
struct Placement {
  Anchor topLeft;
  Margin topLeftMargin;
  Anchor bottomRight;
  Margin bottomRightMargin;
};

// The placement that keeps `child` (in the parent's client coordinates, relative to the
// client origin) where it is for a client area of that width and height.
Placement AnchorAt(int clientWidth, int clientHeight, const Rect& child, Anchor topLeft, Anchor bottomRight);

// Where the placement puts the child in a client rectangle (offset by its origin).
Rect Place(const Placement& placement, const Rect& client);

// A child's move as the position flags say it.
struct Move {
  Rect rect;
  bool noMove;   // the top-left corner stays
  bool noSize;   // width and height stay
  bool discard;  // the old contents are thrown away: the child is drawn anew
  // Neither moved nor resized: the child is left alone.
  bool Unchanged() const { return noMove && noSize; }
};

Move PlanMove(const Rect& from, const Rect& to, bool fullRedraw);

}  // namespace layout
