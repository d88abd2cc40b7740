#pragma once
// The work area of the monitor a window stands on, or of the nearest one when it stands on
// none (a monitor that was there when its place was saved may be gone).
#include <windows.h>

#include "app/window_place.h"

WorkArea WorkAreaNearest(const RECT& window);
