#pragma once
// corvantis.exe run by a test: started in a folder of the test's choosing, watched through
// its windows, and never left behind.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/wintool/screenshot_win.h"

// corvantis.exe as the program itself sees its path.
std::string ProgramPath();

class Program {
 public:
  // Runs the program at `exe` (corvantis.exe of the build when empty).
  Program(const std::string& arguments, const std::string& folder, const std::string& exe = {});
  // Ends the program if it still runs.
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool started() const { return process_.hProcess != nullptr; }
  DWORD id() const { return process_.dwProcessId; }
  bool Running() const;
  // The exit code once the program has ended, nothing if it still runs after `ms`.
  std::optional<DWORD> WaitForExit(DWORD ms) const;
  // A top-level window of this program of that class and caption, once it is shown.
  HWND WaitForWindow(const char* className, const char* caption, DWORD ms) const;
  // Any window of this program with that caption, shown or not.
  bool HasWindow(const char* caption) const;

 private:
  PROCESS_INFORMATION process_{};
};

// The top-level windows a process owns, visible or not.
std::vector<HWND> WindowsOf(DWORD processId);
// Every running process with that executable name.
std::vector<DWORD> ProcessesNamed(const char* exeName);
// A window's descendants of that window class.
std::vector<HWND> ChildrenOfClass(HWND window, const char* className);
// The page of a property sheet (the main window) with that caption, or null.
HWND PageNamed(HWND sheet, const std::string& caption);
// The text of a dialog's control; edit controls of another process give theirs only this way.
std::string ItemText(HWND dialog, int id);
// The text of a list view's cell, also when the list belongs to another process.
std::string ListViewText(HWND list, int row, int column);
// Selects a list view's row, also in another process (its owner is not told).
void SelectListViewRow(HWND list, int row);
// Waits up to 20 s for the condition.
bool Eventually(const std::function<bool()>& condition);
// The texts of a window's static controls, and whether one of them shows an icon.
std::vector<std::string> StaticTexts(HWND window);
bool ShowsIcon(HWND window);
// A key pressed and let go through the system's input, to whatever window has the focus.
void PressKey(WORD key);
// A click of the left button through the system's input, once the mouse is at that point of
// the screen, on whatever window is there.
void ClickAt(POINT at);
