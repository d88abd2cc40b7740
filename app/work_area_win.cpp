/*
 * Returns the work area of the monitor nearest the rectangle, falling back to the primary screen.
 */
#include "app/work_area_win.h"

WorkArea WorkAreaNearest(const RECT& window) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoA(MonitorFromRect(&window, MONITOR_DEFAULTTONEAREST), &info)) {
    // On failure, the whole primary screen, taskbar included.
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  return {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}
