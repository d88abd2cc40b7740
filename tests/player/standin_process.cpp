#include "tests/player/standin_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

// Limit for the startup poll and for each wait at shutdown; at 20 ms a step, Start checks for the
// window at most 1000 times.
constexpr DWORD kWaitMilliseconds = 20000;

// The main window of that process once it is shown (the playlist editor exists by then).
HWND FindShownMainWindow(DWORD processId) {
  // Several windows of this class can exist, so each one is checked; a window from another
  // process, or one still hidden, is passed over.
  for (HWND window = FindWindowA("Winamp v1.x", nullptr); window;
       window = FindWindowExA(nullptr, window, "Winamp v1.x", nullptr)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == processId && IsWindowVisible(window)) return window;
  }
  return nullptr;
}

}  // namespace

StandinProcess::StandinProcess() : logPath_(dir_.File("messages.log")) {}

StandinProcess::~StandinProcess() {
  // Start resets process_ when creation fails, so a failed or missing Start leaves nothing to
  // close.
  if (!process_.hProcess) return;
  if (main_) PostMessageA(main_, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process_.hProcess, kWaitMilliseconds) != WAIT_OBJECT_0) {
    ADD_FAILURE() << "the stand-in player did not close";
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, kWaitMilliseconds);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

std::string StandinProcess::WritePlaylist(const std::string& name, const std::vector<std::string>& entries) const {
  std::string bytes = "#EXTM3U\r\n";
  for (const std::string& entry : entries) bytes += entry + "\r\n";
  const std::string path = dir_.File(name);
  testing_support::WriteFileBytes(path, bytes);
  return path;
}

bool StandinProcess::Start(const std::vector<std::string>& arguments) {
  std::string command = "\"" STANDIN_PLAYER_EXE "\" --log \"" + logPath_ + "\"";
  for (const std::string& argument : arguments) command += " \"" + argument + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_)) {
    process_ = {};
    return false;
  }
  for (DWORD waited = 0; waited < kWaitMilliseconds; waited += 20) {
    if ((main_ = FindShownMainWindow(process_.dwProcessId))) return true;
    if (WaitForSingleObject(process_.hProcess, 20) == WAIT_OBJECT_0) return false;
  }
  return false;
}

std::vector<std::string> StandinProcess::TakeLog() {
  const std::string bytes = testing_support::ReadFileBytes(logPath_);
  // min keeps substr from throwing when the file is shorter than what was taken before; the new
  // part is then empty.
  std::istringstream fresh(bytes.substr(std::min(logTaken_, bytes.size())));
  logTaken_ = bytes.size();
  std::vector<std::string> lines;
  for (std::string line; std::getline(fresh, line);) lines.push_back(line);
  return lines;
}
