/*
 * Connects the layout engine to real windows. AnchorChild records each child with its present
 * rectangle, the owner's client size at that moment, and the properties the child reports through
 * the registered query or, when it does not answer, the clipping choice the child_rules functions
 * make from its class, style and corner hit test. RelayoutChildren gets the moves for the current
 * client size from the engine, with this object as the host that answers its questions about
 * rectangles, redraws and callbacks, and applies them in one deferred batch. EraseBackground walks
 * the same entries to paint only where no clipping child covers the client area.
 */
#include "layout/window_layout_win.h"

#include "layout/child_rules.h"
#include "wnd/handles.h"

namespace layout {
namespace {

// ChildId carries the HWND cast in AnchorChild; this reverses that cast.
HWND Handle(ChildId child) { return reinterpret_cast<HWND>(child); }

std::string ClassOf(HWND window) {
  char name[261] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

uint32_t StyleOf(HWND window) { return static_cast<uint32_t>(GetWindowLongPtrA(window, GWL_STYLE)); }

// An owner-drawn button may let clicks at its corner through to the parent: then it draws
// nothing there and the parent's background must show.
bool TransparentAtTopLeft(HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  // The hit test takes screen coordinates, which GetWindowRect already gives.
  return SendMessageA(child, WM_NCHITTEST, 0, MAKELPARAM(r.left, r.top)) == HTTRANSPARENT;
}

}  // namespace

UINT ResizeSupportMessage() {
  static const UINT message = RegisterWindowMessageA("WMU_RESIZESUPPORT");
  return message;
}

Rect ToRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
RECT ToRECT(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

Rect WindowLayout::ClientRect() const {
  RECT client{};
  GetClientRect(owner_.hwnd(), &client);
  return ToRect(client);
}

void WindowLayout::AnchorChild(HWND child, Anchor topLeft, Anchor bottomRight) {
  const std::string className = ClassOf(child);
  const Rect client = ClientRect();
  ResizeProperties answer{};
  // A child that does not handle the message returns 0, so it counts as unsupported and the zeroed
  // answer is ignored.
  const bool supported =
      SendMessageA(child, ResizeSupportMessage(), kQueryProperties, reinterpret_cast<LPARAM>(&answer)) != 0;
  ChildProperties properties;
  if (supported) {
    properties = {answer.askClipping != FALSE, answer.askRefresh != FALSE, answer.likesClipping != FALSE,
                  answer.needsRefresh != FALSE};
  } else {
    // Only likesClipping is derived here; the other properties keep their defaults.
    properties.likesClipping = MayBeClipped(className, StyleOf(child), TransparentAtTopLeft(child));
  }
  engine_.AddAnchor(reinterpret_cast<ChildId>(child), className, client.Width(), client.Height(),
                    ChildRect(reinterpret_cast<ChildId>(child)), topLeft, bottomRight, supported, properties);
}

void WindowLayout::AnchorByCallback(int callbackId) { engine_.AddCallback(callbackId); }

Rect ChildRectInParent(HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  // RECT is laid out as two POINTs, so both corners go from screen to parent-client coordinates in
  // one call.
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return ToRect(r);
}

Rect WindowLayout::ChildRect(ChildId child) { return ChildRectInParent(Handle(child)); }

// With askRefresh the child decides only when it answers nonzero; otherwise it falls through to
// the class rules, not to the stored needsRefresh.
bool WindowLayout::NeedsFullRedraw(const LayoutEntry& entry, const Rect& from, const Rect& to) {
  const HWND child = Handle(entry.child);
  if (entry.properties.askRefresh) {
    RefreshQuery query{FALSE, ToRECT(from), ToRECT(to)};
    if (SendMessageA(child, ResizeSupportMessage(), kQueryRefresh, reinterpret_cast<LPARAM>(&query))) {
      return query.needsRefresh != FALSE;
    }
  } else if (entry.messageSupport) {
    return entry.properties.needsRefresh;
  }
  // Left at its default when the child has no horizontal scroll information.
  ScrollState horizontal;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  if (GetScrollInfo(child, SB_HORZ, &info)) {
    horizontal = {true, info.nMax, static_cast<int>(info.nPage), info.nPos};
  }
  return layout::NeedsFullRedraw(entry.className, StyleOf(child), from, to, horizontal);
}

bool WindowLayout::ArrangeCallback(LayoutEntry& entry, const Rect& client) {
  // Without a callback every callback entry reports that it could not be placed.
  return callback_ && callback_(entry, client);
}

void WindowLayout::RelayoutChildren() {
  const Rect client = ClientRect();
  const std::vector<PlannedMove> moves = engine_.Arrange(client, *this);
  // Once a DeferWindowPos call returns null, the remaining moves are skipped and the batch is
  // never ended.
  HDWP deferred = BeginDeferWindowPos(static_cast<int>(engine_.size()));
  for (const PlannedMove& planned : moves) {
    const Move& m = planned.move;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    // The child's old contents are not copied to the new place, so it repaints whole.
    if (m.discard) flags |= SWP_NOCOPYBITS;
    if (m.noMove) flags |= SWP_NOMOVE;
    if (m.noSize) flags |= SWP_NOSIZE;
    if (deferred) {
      deferred = DeferWindowPos(deferred, Handle(planned.child), nullptr, m.rect.left, m.rect.top, m.rect.Width(),
                                m.rect.Height(), flags);
    }
  }
  if (deferred) EndDeferWindowPos(deferred);
}

bool WindowLayout::ClipsOut(const LayoutEntry& entry) const {
  if (!entry.properties.askClipping) return entry.properties.likesClipping;
  BOOL clip = entry.properties.likesClipping;
  // The child may leave clip untouched, which keeps likesClipping as the answer; the send's return
  // value is not used.
  SendMessageA(Handle(entry.child), ResizeSupportMessage(), kQueryClipping, reinterpret_cast<LPARAM>(&clip));
  return clip != FALSE;
}

HBRUSH WindowLayout::BackgroundBrush(HDC dc) const {
  const HWND window = owner_.hwnd();
  // A dialog-class owner answers WM_CTLCOLORDLG itself, so its handler chooses the brush.
  if (ClassOf(window) == "#32770") {
    return reinterpret_cast<HBRUSH>(
        SendMessageA(window, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window)));
  }
  return reinterpret_cast<HBRUSH>(GetClassLongPtrA(window, GCLP_HBRBACKGROUND));
}

void WindowLayout::EraseBackground(HDC dc) {
  const Rect client = ClientRect();
  const RECT whole = ToRECT(client);
  // The area starts as the whole client; each visible child is cut out or added back in entry
  // order, so a later child added back re-covers any overlap an earlier one removed.
  wnd::Region area(CreateRectRgnIndirect(&whole));
  wnd::Region child(CreateRectRgn(0, 0, 0, 0));
  for (const LayoutEntry& entry : engine_.Entries(client, *this)) {
    const HWND window = Handle(entry.child);
    if (!IsWindowVisible(window)) continue;
    const Rect r = ChildRect(entry.child);
    // ERROR means the child has no window region; a region it has is relative to the child's own
    // corner, so it is offset to its place in the parent.
    if (GetWindowRgn(window, child.get()) == ERROR) {
      SetRectRgn(child.get(), r.left, r.top, r.right, r.bottom);
    } else {
      OffsetRgn(child.get(), r.left, r.top);
    }
    CombineRgn(area.get(), area.get(), child.get(), ClipsOut(entry) ? RGN_DIFF : RGN_OR);
  }
  // With no brush nothing is painted.
  if (const HBRUSH brush = BackgroundBrush(dc)) FillRgn(dc, area.get(), brush);
}

}  // namespace layout
