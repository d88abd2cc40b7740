#pragma once
// Playlist files the stand-in player opens: .m3u in the ANSI code page, .m3u8 in UTF-8.
// Lines starting with '#' are comments; a relative entry is taken from the folder of the
// playlist file.
#include <string>
#include <vector>

namespace standin {

// True for a name ending in .m3u or .m3u8 (any case).
bool IsPlaylistFile(const std::string& path);

// The entries of a playlist file whose bytes are given; `path` names the file.
std::vector<std::string> ReadPlaylistFile(const std::string& path, const std::string& bytes);

}  // namespace standin
