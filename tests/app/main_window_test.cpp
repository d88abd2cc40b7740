#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

HWND WaitForWindow(const char* caption, DWORD ms) {
  for (DWORD waited = 0; waited < ms; waited += 50) {
    if (HWND h = FindWindowA(nullptr, caption)) return h;
    Sleep(50);
  }
  return nullptr;
}

TEST(MainWindow, StartsWithTheReadyCaptionAndClosesCleanly) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::string cmd = "\"" CORVANTIS_EXE "\"";
  ASSERT_TRUE(CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  HWND main = WaitForWindow("Corvantis - Ready", 20000);
  ASSERT_NE(main, nullptr);
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

}  // namespace
