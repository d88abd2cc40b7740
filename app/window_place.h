#pragma once
// Where the program's windows stand: kept within a monitor's work area, and remembered in the
// preferences without writing the file at every step of a drag.
#include <functional>
#include <optional>

struct ScreenPoint {
  int x = 0;
  int y = 0;
};

// A monitor's work area: the screen less the taskbar and other docked bars.
struct WorkArea {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// The window's top-left limited to area.left ... area.right - width on one axis and the same
// on the other, so that all of it lies in the work area; a window larger than the area keeps
// its top-left corner in it.
ScreenPoint KeepInWorkArea(ScreenPoint at, int width, int height, const WorkArea& area);

// A window's place as its memory needs it.
struct WindowPlace {
  int left = 0;
  int top = 0;
  // Height beyond the window's first size (the main window only).
  int extraHeight = 0;
  // Neither minimised nor maximised: only then is the window where it comes back to.
  bool restored = true;

  bool operator==(const WindowPlace& other) const {
    return left == other.left && top == other.top && extraHeight == other.extraHeight && restored == other.restored;
  }
};

// When a window's place is remembered: once when the user's drag of it ends, at once for a move
// or size made any other way, never while the drag runs (each step would write the whole
// preference file), and never for a minimised or maximised window. A place already kept is not
// written again.
class CWindowMemory {
 public:
  // Stores the place in the record and saves it; true when the file was written.
  using Keep = std::function<bool(const WindowPlace&)>;
  explicit CWindowMemory(Keep keep) : m_keep(std::move(keep)) {}

  // The system's move or size loop starts and ends.
  void BeginDrag() { m_bDragging = true; }
  void EndDrag(const WindowPlace& now);
  // The window moved or changed its size.
  void Moved(const WindowPlace& now);

 private:
  void Remember(const WindowPlace& now);

  Keep m_keep;
  bool m_bDragging = false;
  std::optional<WindowPlace> m_kept;
};
