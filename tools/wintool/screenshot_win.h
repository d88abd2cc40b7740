#pragma once
// What the screen shows of a window, saved as a PNG file: the tests' pictures and the demo's.
#include <windows.h>

#include <string>

bool SaveScreenshot(HWND window, const std::string& path);
