#pragma once
// Menus from the program's resources and menus built at run time, owned until they go
// away. Pop-ups are shown with TrackPopupMenu on a submenu (GetSubMenu) or a built menu.
#include <windows.h>

#include "wnd/handles.h"

namespace wnd {

inline Menu LoadMenuResource(UINT id) { return Menu(LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id))); }

inline Menu MakePopupMenu() { return Menu(CreatePopupMenu()); }

}  // namespace wnd
