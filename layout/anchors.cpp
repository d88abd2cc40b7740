/*
 * Turns a child's rectangle into anchors plus pixel margins and back, and compares old and new
 * rectangles into move flags; for the same client size, Place undoes AnchorAt.
 */
#include "layout/anchors.h"

namespace layout {
namespace {

// C++ integer division truncates toward zero, as the margins and positions require.
int Share(int size, int percent) { return size * percent / 100; }

}  // namespace

Placement AnchorAt(int clientWidth, int clientHeight, const Rect& child, Anchor topLeft, Anchor bottomRight) {
  // Both corners then follow one point, so the child moves but keeps its size.
  if (bottomRight == kNoAnchor) bottomRight = topLeft;
  return {topLeft,
          {child.left - Share(clientWidth, topLeft.h), child.top - Share(clientHeight, topLeft.v)},
          bottomRight,
          {child.right - Share(clientWidth, bottomRight.h), child.bottom - Share(clientHeight, bottomRight.v)}};
}

Rect Place(const Placement& p, const Rect& client) {
  const int w = client.Width();
  const int h = client.Height();
  return {client.left + Share(w, p.topLeft.h) + p.topLeftMargin.x,
          client.top + Share(h, p.topLeft.v) + p.topLeftMargin.y,
          client.left + Share(w, p.bottomRight.h) + p.bottomRightMargin.x,
          client.top + Share(h, p.bottomRight.v) + p.bottomRightMargin.y};
}

Move PlanMove(const Rect& from, const Rect& to, bool fullRedraw) {
  return {to, from.left == to.left && from.top == to.top,
          from.Width() == to.Width() && from.Height() == to.Height(), fullRedraw};
}

}  // namespace layout
