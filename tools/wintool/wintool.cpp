// Small window helper for the scripts:
//   wintool wait CAPTION MS   exits 0 once a top-level window with that caption exists
//   wintool close CAPTION     asks that window to close (WM_CLOSE)
//   wintool followed MS       exits 0 once the running Corvantis has followed the playing
//                             track: its ID3 Manager page shows the file and proposes tags,
//                             and the search for the track's artist has ended
//   wintool shots DIR         photographs the main window with each page of the table below
//                             shown, into DIR; prints each file's name
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "res/resource.h"
#include "tools/wintool/screenshot_win.h"

namespace {

constexpr char kReady[] = "Corvantis - Ready";
constexpr DWORD kPollMs = 50;

// The pages that show the program's work on the playing track, in tab order.
struct Shot {
  int dialog;
  const char* file;
};
constexpr Shot kShots[] = {
    {IDD_ALBUMS, "albums.png"},
    {IDD_COVER, "cover.png"},
    {IDD_ID3, "id3-manager.png"},
};

// Edit controls of another process give their text only to WM_GETTEXT, not GetWindowText.
std::string Text(HWND window) {
  char text[512] = "";
  SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

// Pages are named by their dialog templates, whatever the order of the tabs.
LRESULT PageIndex(HWND sheet, int dialog) { return SendMessageA(sheet, PSM_IDTOINDEX, 0, dialog); }

// The page, once the sheet has created it.
HWND Page(HWND sheet, int dialog) {
  const LRESULT index = PageIndex(sheet, dialog);
  return index < 0 ? nullptr : reinterpret_cast<HWND>(SendMessageA(sheet, PSM_INDEXTOHWND, static_cast<WPARAM>(index), 0));
}

// By index: Wine's sheet answers the selection by template id with no result.
bool ShowPage(HWND sheet, int dialog) {
  const LRESULT index = PageIndex(sheet, dialog);
  return index >= 0 && SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0) != 0;
}

bool Followed(HWND sheet) {
  const HWND albums = Page(sheet, IDD_ALBUMS);
  const HWND id3 = Page(sheet, IDD_ID3);
  // The ID3 Manager page writes its fields when it paints, so it is the page in sight. Once it
  // names a file, the search that file started has begun on the same tick of the program.
  return albums && id3 && !Text(GetDlgItem(id3, IDC_ID3_PATH)).empty() &&
         !Text(GetDlgItem(id3, IDC_ID3_NEW_ALBUM)).empty() && Text(GetDlgItem(albums, IDC_ALBUMS_SEARCH)) != "Stop" &&
         Text(sheet) == kReady;
}

int WaitUntilFollowed(DWORD ms) {
  const DWORD start = GetTickCount();
  const auto late = [&] { return GetTickCount() - start >= ms; };
  HWND sheet = nullptr;
  while (!(sheet = FindWindowA(nullptr, kReady))) {
    if (late()) return 1;
    Sleep(kPollMs);
  }
  if (!ShowPage(sheet, IDD_ID3)) return 1;
  while (!Followed(sheet)) {
    if (late() || !IsWindow(sheet)) return 1;
    Sleep(kPollMs);
  }
  return 0;
}

int Photograph(const std::string& folder) {
  const HWND sheet = FindWindowA(nullptr, kReady);
  if (!sheet) return 1;
  // Nothing of the other programs on the desktop may cover it.
  SetWindowPos(sheet, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(sheet);
  CreateDirectoryA(folder.c_str(), nullptr);
  for (const Shot& shot : kShots) {
    if (!ShowPage(sheet, shot.dialog) || !SaveScreenshot(sheet, folder + "\\" + shot.file)) return 1;
    std::printf("%s\n", shot.file);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "wait") == 0) {
    const DWORD ms = argc >= 4 ? static_cast<DWORD>(std::atoi(argv[3])) : 10000;
    for (DWORD waited = 0;; waited += kPollMs) {
      if (FindWindowA(nullptr, argv[2])) return 0;
      if (waited >= ms) return 1;
      Sleep(kPollMs);
    }
  }
  if (argc >= 3 && std::strcmp(argv[1], "close") == 0) {
    HWND h = FindWindowA(nullptr, argv[2]);
    return h && PostMessageA(h, WM_CLOSE, 0, 0) ? 0 : 1;
  }
  if (argc >= 3 && std::strcmp(argv[1], "followed") == 0) return WaitUntilFollowed(static_cast<DWORD>(std::atoi(argv[2])));
  if (argc >= 3 && std::strcmp(argv[1], "shots") == 0) return Photograph(argv[2]);
  return 2;
}
