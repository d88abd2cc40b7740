#pragma once
// The layout engine on real windows: anchors the children of one window, moves the ones
// that change all at once, and erases the window's background around the children that
// draw their own. Children may answer the "WMU_RESIZESUPPORT" query to decide for
// themselves; the platform's controls never do, and the rules of child_rules.h apply.
#include <windows.h>

#include <functional>

#include "layout/layout_engine.h"
#include "wnd/window.h"

namespace layout {

// The query's first parameter.
inline constexpr WPARAM kQueryProperties = 101;  // second: ResizeProperties*
inline constexpr WPARAM kQueryClipping = 102;    // second: BOOL*
inline constexpr WPARAM kQueryRefresh = 103;     // second: RefreshQuery*

struct ResizeProperties {
  BOOL askClipping;
  BOOL askRefresh;
  BOOL likesClipping;
  BOOL needsRefresh;
};

struct RefreshQuery {
  BOOL needsRefresh;
  RECT from;
  RECT to;
};

// The registered "WMU_RESIZESUPPORT" message (registered on the first call).
UINT ResizeSupportMessage();

class WindowLayout : private LayoutHost {
 public:
  // Places a callback entry: fills in its window and placement for that client area.
  using Callback = std::function<bool(LayoutEntry& entry, const Rect& client)>;

  explicit WindowLayout(const wnd::Window& owner, Callback callback = {})
      : owner_(owner), callback_(std::move(callback)) {}

  // A child of the owner, anchored where it is now; kNoAnchor as the bottom-right anchor
  // means the same as the top-left one.
  void AnchorChild(HWND child, Anchor topLeft, Anchor bottomRight = kNoAnchor);
  void AnchorByCallback(int callbackId);
  // The child's current entry, or null.
  const LayoutEntry* Find(HWND child) const { return engine_.Find(reinterpret_cast<ChildId>(child)); }
  // Moves every child that changes, in one deferred move.
  void RelayoutChildren();
  // Fills the owner's client area, less the children that may be clipped out, with its
  // dialog background.
  void EraseBackground(HDC dc);
  void Clear() { engine_.Clear(); }

 private:
  Rect ChildRect(ChildId child) override;
  bool NeedsFullRedraw(const LayoutEntry& entry, const Rect& from, const Rect& to) override;
  bool ArrangeCallback(LayoutEntry& entry, const Rect& client) override;
  bool ClipsOut(const LayoutEntry& entry) const;
  HBRUSH BackgroundBrush(HDC dc) const;
  Rect ClientRect() const;

  const wnd::Window& owner_;
  Callback callback_;
  LayoutEngine engine_;
};

Rect ToRect(const RECT& r);
RECT ToRECT(const Rect& r);
// A child's window rectangle in its parent's client coordinates.
Rect ChildRectInParent(HWND child);

}  // namespace layout
