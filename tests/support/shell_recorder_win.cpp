#include "tests/support/shell_recorder_win.h"

#include <windows.h>

#include <sstream>

#include "tests/support/test_support.h"

namespace testing_support {
namespace {

constexpr char kBrowserKey[] = "Software\\Wine\\WineBrowser";

void SetBrowsers(const std::string& value) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kBrowserKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  RegSetValueExA(key, "Browsers", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(key);
}

}  // namespace

// The recorder is a Unix program: it gets Unix paths; this process reads the record through
// drive Z:, which Wine maps to the Unix root.
ShellRecorder::ShellRecorder() {
  const std::string unixRecord = std::string(SHELL_RECORD_DIR) + "/shell-record-" +
                                 std::to_string(GetCurrentProcessId()) + ".txt";
  record_ = "Z:" + unixRecord;
  DeleteFileA(record_.c_str());
  SetBrowsers("/bin/sh " SHELL_RECORDER_SCRIPT " " + unixRecord);
}

ShellRecorder::~ShellRecorder() {
  SetBrowsers("");
  DeleteFileA(record_.c_str());
}

std::vector<std::string> ShellRecorder::Addresses() const {
  std::istringstream lines(ReadFileBytes(record_));
  std::vector<std::string> addresses;
  for (std::string line; std::getline(lines, line);) addresses.push_back(line);
  return addresses;
}

std::string ShellRecorder::WaitForAddress(size_t count, int ms) const {
  for (int waited = 0;; waited += 20) {
    const std::vector<std::string> addresses = Addresses();
    if (addresses.size() > count) return addresses[count];
    if (waited >= ms) return {};
    Sleep(20);
  }
}

}  // namespace testing_support
