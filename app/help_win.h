#pragma once
// F1 in the main window and the mini window: the program's HTML help at its default topic.
#include <windows.h>

void OpenHelp(HWND owner);
