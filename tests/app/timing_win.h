#pragma once
// What the timing helpers of the benchmark scripts share: finding a page of the running
// program's main window by its title, a clock and a file's bytes.
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

inline HWND FindPage(HWND sheet, const char* title) {
  HWND page = nullptr;
  while ((page = FindWindowExA(sheet, page, "#32770", nullptr))) {
    char text[64] = "";
    GetWindowTextA(page, text, sizeof text);
    if (std::string(text) == title) return page;
  }
  return nullptr;
}

// Milliseconds from the performance counter.
inline double Now() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
