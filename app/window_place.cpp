/*
 * Clamps a window's corner into a work area and decides when a window's place is handed to the
 * keep callback.
 */
#include "app/window_place.h"

#include <algorithm>

ScreenPoint KeepInWorkArea(ScreenPoint at, int width, int height, const WorkArea& area) {
  // Example: area 0 to 1920, width 800: x 1500 becomes min(1500, 1120) = 1120, and x -50 becomes
  // 0.
  return {std::max(area.left, std::min(at.x, area.right - width)),
          std::max(area.top, std::min(at.y, area.bottom - height))};
}

void CWindowMemory::EndDrag(const WindowPlace& now) {
  m_bDragging = false;
  Remember(now);
}

void CWindowMemory::Moved(const WindowPlace& now) {
  if (!m_bDragging) Remember(now);
}

void CWindowMemory::Remember(const WindowPlace& now) {
  // Minimised, maximised and unchanged places are not saved.
  if (!now.restored || m_kept == now) return;
  // A save that failed is tried again at the next move.
  if (m_keep(now)) m_kept = now;
}
