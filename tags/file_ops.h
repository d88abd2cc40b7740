#pragma once
// The few file operations the tag writer needs around id3lib, on the platform's own calls
// so that a path is always taken as the bytes id3lib opens (ANSI on Windows).
#include <cstddef>
#include <cstdint>
#include <string>

namespace tagfiles {

// The longest path the platform's file calls take, in characters.
std::size_t MaxPathLength();
// The longest name of one file, in characters.
std::size_t MaxNameLength();
// Never replaces an existing file at <to>. On Windows, whose file system takes "x.MP3" and
// "x.mp3" for one file, a change of case alone still renames it.
bool RenameNoReplace(const std::string& from, const std::string& to);
bool RemoveFile(const std::string& path);
// Cuts the file to its first `size` bytes.
bool TruncateFile(const std::string& path, std::uint64_t size);
// A regular file's size and last write time (in the platform's own finest unit, only ever
// compared with another stamp of the same platform); false when there is none at the path.
bool FileStamp(const std::string& path, std::uint64_t& size, std::int64_t& writeTime);

}  // namespace tagfiles
