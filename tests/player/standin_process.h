#pragma once
// The stand-in player run as a process of its own for a test, in the same Wine desktop:
// started with a message log in a fresh folder, closed again at the end of the test.
// Tests that start it never run at the same time (ctest RESOURCE_LOCK standin_player),
// because a Winamp-interface player is found by its window class alone.
#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

class StandinProcess {
 public:
  StandinProcess();
  ~StandinProcess();
  StandinProcess(const StandinProcess&) = delete;
  StandinProcess& operator=(const StandinProcess&) = delete;

  // A playlist file in the ANSI code page, in the player's folder; its path.
  std::string WritePlaylist(const std::string& name, const std::vector<std::string>& entries) const;
  // Starts the player with its log option and these arguments and waits until its
  // windows are up; false when that failed.
  bool Start(const std::vector<std::string>& arguments);
  HWND mainWindow() const { return main_; }
  // The messages the player logged since the last call, one line each.
  std::vector<std::string> TakeLog();

 private:
  testing_support::TempDir dir_;
  std::string logPath_;
  std::size_t logTaken_ = 0;
  PROCESS_INFORMATION process_{};
  HWND main_ = nullptr;
};
