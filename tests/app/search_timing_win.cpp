// Times one search in a running corvantis.exe: types the artist into the Albums page, presses
// Search and prints the milliseconds until the search has ended (the button reads "Search"
// again). Used by scripts/bench-search.sh.
//   search_timing ARTIST
#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/app/timing_win.h"

namespace {

std::string ButtonText(HWND page) {
  char text[32] = "";
  GetDlgItemTextA(page, 1005, text, sizeof text);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  HWND sheet = nullptr;
  for (int i = 0; i < 400 && !sheet; ++i) {
    sheet = FindWindowA(nullptr, "Corvantis - Ready");
    if (!sheet) Sleep(50);
  }
  HWND albums = sheet ? FindPage(sheet, "Albums") : nullptr;
  if (!albums) return 1;
  SetDlgItemTextA(albums, 1000, argv[1]);
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  SendMessageA(albums, WM_COMMAND, MAKEWPARAM(1005, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(albums, 1005)));
  while (ButtonText(albums) == "Stop") Sleep(1);
  QueryPerformanceCounter(&end);
  std::printf("%.1f\n", 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart));
  return 0;
}
