// A stand-in for the user's music player: it offers the Winamp window-message interface
// with a playlist of its own, so the program and its tests have a real player to follow.
// It plays no sound. Every interface message it receives can be logged to a file.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/files.h"
#include "options.h"
#include "player_window_win.h"
#include "playlist_file.h"
#include "playlist_window_win.h"

namespace {

using standin::Options;

std::string FullPath(const std::string& path) {
  char full[MAX_PATH * 4];
  const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  return length && length < sizeof full ? std::string(full, length) : path;
}

// Playlist files are opened and their entries taken; other items are entries themselves.
bool LoadEntries(const Options& options, std::vector<std::string>& entries, std::string& error) {
  for (const std::string& item : options.items) {
    const std::string path = FullPath(item);
    if (!standin::IsPlaylistFile(path)) {
      entries.push_back(path);
      continue;
    }
    std::string bytes;
    if (!files::ReadWholeFile(path, bytes)) {
      error = "cannot read the playlist " + path;
      return false;
    }
    for (std::string& entry : standin::ReadPlaylistFile(path, bytes)) entries.push_back(std::move(entry));
  }
  return true;
}

int Fail(const std::string& message) {
  MessageBoxA(nullptr, (message + "\n\nUsage: " + standin::kUsage).c_str(), "Stand-in player", MB_OK | MB_ICONERROR);
  return 2;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
  Options options;
  std::string error;
  std::vector<std::string> entries;
  if (!standin::ParseOptions(std::vector<std::string>(__argv + 1, __argv + __argc), options, error) ||
      !LoadEntries(options, entries, error))
    return Fail(error);

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> log(nullptr, std::fclose);
  if (!options.logPath.empty()) {
    log.reset(std::fopen(options.logPath.c_str(), "wb"));
    if (!log) return Fail("cannot write the log " + options.logPath);
  }
  standin::PlayerModel model(options.trackSeconds * 1000LL);
  model.Load(std::move(entries));
  // Each line reaches the file before the message is answered, so a sender can read it.
  standin::MessageHandler handler(model, [&log](const std::string& line) {
    if (!log) return;
    std::fprintf(log.get(), "%s\n", line.c_str());
    std::fflush(log.get());
  });

  if (options.namesAtMemoryEnd) {
    // Two pages, the second unreadable: a name handed out ends on the last readable byte.
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const std::size_t page = system.dwPageSize;
    char* area = static_cast<char*>(VirtualAlloc(nullptr, 2 * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    DWORD previous = 0;
    if (!area || !VirtualProtect(area + page, page, PAGE_NOACCESS, &previous)) return Fail("cannot set up the names");
    handler.PutNamesAtEndOf(area, page);
  }

  standin::PlayerWindow player(model, handler);
  standin::PlaylistWindow playlist(model, handler, player);
  if (!player.Create()) return Fail("cannot create the player window");
  if (options.editor && playlist.Create(player.hwnd())) player.SetPlaylistWindow(&playlist);
  if (options.play) model.Play(standin::Now());
  player.Refresh();
  ShowWindow(player.hwnd(), show);

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
