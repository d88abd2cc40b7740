// Small window helper for the scripts:
//   wintool wait CAPTION MS   exits 0 once a top-level window with that caption exists
//   wintool close CAPTION     asks that window to close (WM_CLOSE)
#include <windows.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "wait") == 0) {
    const DWORD ms = argc >= 4 ? static_cast<DWORD>(std::atoi(argv[3])) : 10000;
    for (DWORD waited = 0;; waited += 50) {
      if (FindWindowA(nullptr, argv[2])) return 0;
      if (waited >= ms) return 1;
      Sleep(50);
    }
  }
  if (argc >= 3 && std::strcmp(argv[1], "close") == 0) {
    HWND h = FindWindowA(nullptr, argv[2]);
    return h && PostMessageA(h, WM_CLOSE, 0, 0) ? 0 : 1;
  }
  return 2;
}
