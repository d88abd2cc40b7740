// Times filling the Albums page's track list under Wine, in a shown window: the rows put in one
// by one while the list draws (how the page filled it before), against FillTrackList. Prints
// one line per track count. Run by hand (see docs/benchmarks.md); it is no test.
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "albums/albums_tab_win.h"
#include "catalogue/album.h"

namespace {

double Milliseconds(const std::chrono::steady_clock::duration& d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Lets the list paint what it was given, as the page's message loop would.
void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

template <typename Fill>
double Time(const wnd::ListView& list, Fill fill) {
  list.DeleteAllItems();
  Pump();
  const auto start = std::chrono::steady_clock::now();
  fill();
  UpdateWindow(list.hwnd());
  Pump();
  return Milliseconds(std::chrono::steady_clock::now() - start);
}

}  // namespace

// Arguments: the track counts to time (500, 2,000 and 20,000 when none are given).
int main(int argc, char** argv) {
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {500, 2000, 20000};
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  const HWND frame = CreateWindowExA(0, "STATIC", "tracks", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 480, 400, nullptr,
                                     nullptr, nullptr, nullptr);
  wnd::ListView list;
  list.Attach(CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 460, 360, frame, nullptr,
                              nullptr, nullptr));
  list.InsertColumn(0, "#", 40);
  list.InsertColumn(1, "Song title", 330);
  list.InsertColumn(2, "In Playlist", 63);
  Pump();

  for (const int tracks : counts) {
    CAlbum album;
    for (int i = 0; i < tracks; ++i) album.AddTrack("Track number " + std::to_string(i + 1) + " of the box set");
    // Row by row grows faster than the rows: 20,000 would take many minutes, so it is left out.
    if (tracks <= 2000) {
      const double before = Time(list, [&] {
        for (int i = 0; i < album.GetTrackCount(); ++i) {
          const int row = list.InsertItem(i, std::to_string(i + 1));
          list.SetItemText(row, 1, album.GetTrack(i));
        }
      });
      std::printf("%6d tracks: row by row %9.1f ms\n", tracks, before);
    }
    const double after = Time(list, [&] { FillTrackList(list, album); });
    std::printf("%6d tracks: FillTrackList %8.1f ms\n", tracks, after);
    std::fflush(stdout);
  }
  DestroyWindow(frame);
  return 0;
}
