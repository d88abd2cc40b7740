#pragma once
// The application object of a test, started against the stand-in catalogue server.
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <filesystem>

#include "catalogue/naming.h"
#include "tests/app/search_server.h"
#include "tests/app/test_app.h"

// Starts the program in this process with no faults on the server and its cache in the folder;
// the Albums page's window, null when the start failed.
inline HWND StartAgainstSearchServer(TestApp& app, const std::filesystem::path& folder) {
  Control("/_control/reset");
  _putenv_s("CORVANTIS_CATALOGUE_HOST_US", ("127.0.0.1:" + ServerPort()).c_str());
  if (!app.InitInstance()) return nullptr;
  SetCacheFolder((folder / "cache").string());
  return reinterpret_cast<HWND>(app.sheet().SendMessage(PSM_INDEXTOHWND, 0));
}
