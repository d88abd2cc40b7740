#pragma once
// The application object inside a test process, with the message boxes and the shell replaced.
#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/corvantis_app_win.h"
#include "wnd/sheet.h"

// Runs the window thread's messages until the condition holds, at most `ms` milliseconds.
template <class Condition>
bool PumpUntil(Condition done, int ms = 10000) {
  for (int waited = 0; waited < ms && !done(); waited += 10) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    if (!done()) Sleep(10);
  }
  return done();
}

class TestApp : public CCorvantisApp {
 public:
  std::vector<std::pair<std::string, UINT>> messages;
  std::vector<std::string> opened;
  // Set: the shell itself opens what is asked for (the results are recorded all the same).
  bool realShell = false;
  std::vector<std::intptr_t> shellResults;

  int DoMessageBox(const std::string& text, UINT type) override {
    messages.emplace_back(text, type);
    return IDOK;
  }
  std::intptr_t DoShellOpen(const std::string& target) override {
    opened.push_back(target);
    shellResults.push_back(realShell ? CCorvantisApp::DoShellOpen(target) : 33);
    return shellResults.back();
  }
  wnd::Sheet& sheet() const { return *static_cast<wnd::Sheet*>(mainWindow()); }

  // Closes the main window and runs the loop to its end, as the program does.
  int Close() {
    PostMessageA(sheet().hwnd(), WM_CLOSE, 0, 0);
    while (PumpMessage()) {
    }
    return ExitInstance();
  }
};
