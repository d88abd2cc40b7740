#pragma once
// What the timing helpers of the benchmark scripts share: finding a page of the running
// program's main window by its title.
#include <windows.h>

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
