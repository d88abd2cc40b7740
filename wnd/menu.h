#pragma once
// Menus from the program's resources and menus built at run time, owned until they go
// away. Pop-ups are shown with TrackPopupMenu on a submenu (GetSubMenu) or a built menu.
#include <windows.h>

#include <functional>

#include "wnd/app.h"
#include "wnd/handles.h"
#include "wnd/window.h"

namespace wnd {

inline Menu LoadMenuResource(UINT id) { return Menu(LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id))); }

inline Menu MakePopupMenu() { return Menu(CreatePopupMenu()); }

// The first pop-up of a menu resource at the mouse cursor, owned by the application's main
// window (else by `fallback`), so that its commands take the main window's routing. `prepare`
// may change the pop-up's items before it is shown.
inline void TrackMenuResourceAtCursor(UINT id, UINT flags, HWND fallback,
                                      const std::function<void(HMENU)>& prepare = {}) {
  const Menu menu = LoadMenuResource(id);
  const HMENU popup = GetSubMenu(menu.get(), 0);
  if (prepare) prepare(popup);
  POINT at{};
  GetCursorPos(&at);
  const App* app = App::Current();
  const HWND owner = app && app->mainWindow() ? app->mainWindow()->hwnd() : fallback;
  TrackPopupMenu(popup, flags, at.x, at.y, 0, owner, nullptr);
}

}  // namespace wnd
