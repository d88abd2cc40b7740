/*
 * Keeps plain anchored entries, with a map from child to position, and callback entries whose
 * window the host fills in at each pass. Arrange walks both in order, asks the host for each
 * child's current rectangle, places it in the client and keeps only moves that change something.
 * The full-redraw question is put only when the size changes. Clear empties all three containers
 * together, so the index never points past plain_.
 */
#include "layout/layout_engine.h"

#include <utility>

namespace layout {

void LayoutEngine::AddAnchor(ChildId child, std::string className, int clientWidth, int clientHeight,
                             const Rect& childRect, Anchor topLeft, Anchor bottomRight, bool messageSupport,
                             const ChildProperties& properties) {
  LayoutEntry entry;
  entry.child = child;
  entry.className = std::move(className);
  entry.placement = AnchorAt(clientWidth, clientHeight, childRect, topLeft, bottomRight);
  entry.messageSupport = messageSupport;
  entry.properties = properties;
  // Anchoring the same child again repoints the index to the newer entry; the older one stays in
  // plain_ and is still arranged.
  index_[child] = plain_.size();
  plain_.push_back(std::move(entry));
}

const LayoutEntry* LayoutEngine::Find(ChildId child) const {
  const auto found = index_.find(child);
  return found == index_.end() ? nullptr : &plain_[found->second];
}

void LayoutEngine::AddCallback(int callbackId) {
  LayoutEntry entry;
  entry.callbackId = callbackId;
  callbacks_.push_back(std::move(entry));
}

std::vector<LayoutEntry> LayoutEngine::Entries(const Rect& client, LayoutHost& host) const {
  std::vector<LayoutEntry> entries = plain_;
  for (LayoutEntry entry : callbacks_) {
    if (host.ArrangeCallback(entry, client)) entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<PlannedMove> LayoutEngine::Arrange(const Rect& client, LayoutHost& host) const {
  std::vector<PlannedMove> moves;
  for (const LayoutEntry& entry : Entries(client, host)) {
    const Rect from = host.ChildRect(entry.child);
    const Rect to = Place(entry.placement, client);
    const bool sizeChanged = from.Width() != to.Width() || from.Height() != to.Height();
    const Move move = PlanMove(from, to, sizeChanged && host.NeedsFullRedraw(entry, from, to));
    if (!move.Unchanged()) moves.push_back({entry.child, move});
  }
  return moves;
}

void LayoutEngine::Clear() {
  plain_.clear();
  callbacks_.clear();
  index_.clear();
}

}  // namespace layout
