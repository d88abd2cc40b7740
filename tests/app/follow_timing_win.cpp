// Times how the running corvantis.exe follows the stand-in player. Used by
// scripts/bench-follow.sh, which starts the program; this starts the player.
//   follow_timing PLAYER.exe FOLDER RUNS
// It writes two MP3 files into FOLDER (a track of "The Beatles", a track of the nine-page
// artist "Kettle & Crane"), lets the program search both once so both are cached, then
// switches the player between them RUNS times. Each switch to the nine-page artist is timed
// from the poll that reads the new file name (the player's log shows message 211 for the new
// index) to the Albums page showing that artist's best album; one line per switch. It leaves
// the player playing that track, so that the script can measure the program's idle cost.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/app/timing_win.h"

#include "tests/tags/mp3_fixture.h"

namespace {

constexpr char kExpectedStatus[] = "Kettle & Crane - Silver Songs";

std::string Item(HWND page, int id) {
  char text[256] = "";
  GetDlgItemTextA(page, id, text, sizeof text);
  return text;
}

// Waits (up to a minute) until the Albums page shows the status and no search runs.
bool WaitForStatus(HWND albums, const std::string& prefix) {
  for (int i = 0; i < 60000; ++i) {
    if (Item(albums, 1001).rfind(prefix, 0) == 0 && Item(albums, 1005) != "Stop") return true;
    Sleep(1);
  }
  return false;
}

void Search(HWND albums, const char* artist) {
  SetDlgItemTextA(albums, 1000, artist);
  SendMessageA(albums, WM_COMMAND, MAKEWPARAM(1005, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(albums, 1005)));
  while (Item(albums, 1005) == "Stop") Sleep(5);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string player = argv[1], folder = argv[2];
  const int runs = std::atoi(argv[3]);
  const std::string beatles = folder + "\\The Beatles - Misery.mp3";
  const std::string kettle = folder + "\\Kettle & Crane - Mirror rain.mp3";
  const std::string log = folder + "\\player.log";
  std::ofstream(beatles, std::ios::binary) << tagtest::SilentAudio(20)
                                           << tagtest::V1Tag("Misery", "The Beatles", "Please Please Me", "", "", 0, 255);
  std::ofstream(kettle, std::ios::binary) << tagtest::SilentAudio(20)
                                          << tagtest::V1Tag("Mirror rain", "Kettle & Crane", "Silver Songs", "", "", 0, 255);

  HWND sheet = nullptr;
  for (int i = 0; i < 400 && !sheet; ++i) {
    sheet = FindWindowA(nullptr, "Corvantis - Ready");
    if (!sheet) Sleep(50);
  }
  HWND albums = sheet ? FindPage(sheet, "Albums") : nullptr;
  if (!albums) return 1;
  // Both artists cached: "Kettle & Crane" searched by hand, "The Beatles" by following.
  Search(albums, "Kettle & Crane");

  std::string command = "\"" + player + "\" --play --track-seconds 3600 --log \"" + log + "\" \"" + beatles + "\" \"" +
                        kettle + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) return 1;
  HWND main = nullptr;
  for (int i = 0; i < 400 && !main; ++i) {
    main = FindWindowA("Winamp v1.x", nullptr);
    if (!main) Sleep(50);
  }
  if (!main || !WaitForStatus(albums, "The Beatles - ")) return 1;

  for (int run = 0; run < runs; ++run) {
    const size_t logged = ReadAll(log).size();
    SendMessageA(main, WM_USER, 1, 121);  // the player moves to the second entry
    double seen = 0;
    for (int i = 0; i < 60000 && !seen; ++i) {
      if (ReadAll(log).find("main user 1 211", logged) != std::string::npos) seen = Now();
      else Sleep(0);
    }
    while (Item(albums, 1001) != kExpectedStatus) Sleep(0);
    std::printf("follow_ms %.1f\n", Now() - seen);
    SendMessageA(main, WM_USER, 0, 121);
    if (!WaitForStatus(albums, "The Beatles - ")) return 1;
  }

  SendMessageA(main, WM_USER, 1, 121);
  return WaitForStatus(albums, kExpectedStatus) ? 0 : 1;
}
