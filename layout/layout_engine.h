#pragma once
// The layout engine: children anchored to points of their parent's client area, in the
// order of anchoring, and entries whose window and placement the owner supplies at each
// arrangement (the active page of a sheet). It decides which children move and how; the
// window side carries the moves out and answers its questions about the children.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "layout/anchors.h"

namespace layout {

// A child window as the engine knows it: an opaque handle.
using ChildId = std::uintptr_t;

// What a child answered to the layout query, or the engine's own rules found once.
struct ChildProperties {
  bool askClipping = false;    // ask at every background erase whether it may be clipped
  bool askRefresh = false;     // ask at every arrangement whether it needs a full redraw
  bool likesClipping = false;  // the answer found once, when not asked each time
  bool needsRefresh = false;
};

struct LayoutEntry {
  ChildId child = 0;
  int callbackId = 0;  // 0 for a plain anchor
  std::string className;
  Placement placement{};
  bool messageSupport = false;  // the child answered the layout query
  ChildProperties properties;
};

// What the engine asks of the windows while it arranges them.
class LayoutHost {
 public:
  virtual ~LayoutHost() = default;
  // The child's rectangle in the parent's client coordinates.
  virtual Rect ChildRect(ChildId child) = 0;
  // Whether the child has to be drawn anew after moving from `from` to `to`.
  virtual bool NeedsFullRedraw(const LayoutEntry& entry, const Rect& from, const Rect& to) = 0;
  // Fills in the window and placement of a callback entry; false when it has none now.
  virtual bool ArrangeCallback(LayoutEntry& entry, const Rect& client) = 0;
};

struct PlannedMove {
  ChildId child;
  Move move;
};

class LayoutEngine {
 public:
  // `childRect` in the parent's client coordinates, relative to the client origin.
  void AddAnchor(ChildId child, std::string className, int clientWidth, int clientHeight, const Rect& childRect,
                 Anchor topLeft, Anchor bottomRight, bool messageSupport, const ChildProperties& properties);
  void AddCallback(int callbackId);
  // The plain entries, then the callback entries that answer: every child that changes,
  // in that order. Children whose rectangle stays are left out.
  std::vector<PlannedMove> Arrange(const Rect& client, LayoutHost& host) const;
  // The entries of a background erase, in the same order; callback entries as answered.
  std::vector<LayoutEntry> Entries(const Rect& client, LayoutHost& host) const;
  // The plain entry of that child (the last one when anchored twice), or null.
  const LayoutEntry* Find(ChildId child) const;
  size_t size() const { return plain_.size() + callbacks_.size(); }
  void Clear();

 private:
  std::vector<LayoutEntry> plain_;
  std::vector<LayoutEntry> callbacks_;
  std::unordered_map<ChildId, size_t> index_;
};

}  // namespace layout
