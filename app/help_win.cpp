#include "app/help_win.h"

#include "app/corvantis_app_win.h"

// HTML Help lives in hhctrl.ocx, loaded when F1 is first pressed.
void OpenHelp(HWND owner) {
  using HtmlHelpFn = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);
  static const auto htmlHelp =
      reinterpret_cast<HtmlHelpFn>(reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("hhctrl.ocx"), "HtmlHelpA")));
  const auto* app = static_cast<CCorvantisApp*>(wnd::App::Current());
  if (htmlHelp && app) htmlHelp(owner, app->helpFile().c_str(), 0 /* HH_DISPLAY_TOPIC */, 0);
}
