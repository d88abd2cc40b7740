#pragma once
// The stand-in player's command line:
//   standin-player [--no-editor] [--play] [--names-at-memory-end] [--log FILE] [--track-seconds N] [ITEM...]
// An ITEM is a playlist file (.m3u, .m3u8) or a file to add to the playlist.
#include <string>
#include <vector>

namespace standin {

struct Options {
  bool editor = true;
  bool play = false;
  // Names handed out end where the player's readable memory ends.
  bool namesAtMemoryEnd = false;
  std::string logPath;
  int trackSeconds = 240;
  std::vector<std::string> items;
};

// False, with the reason in `error`, for an unknown option or a missing or bad value.
bool ParseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error);

inline constexpr const char* kUsage =
    "standin-player [--no-editor] [--play] [--names-at-memory-end] [--log FILE] [--track-seconds N] "
    "[PLAYLIST.m3u | FILE]...";

}  // namespace standin
