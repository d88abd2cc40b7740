#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace files {

// Writes the bytes to "<path>.tmp" and only when that is complete puts it in place of
// <path>, so a failed or interrupted write never leaves a cut file behind.
bool ReplaceFileContents(const std::string& path, std::string_view bytes);

// Reads a whole file; false when it cannot be opened or read, or is larger than maxBytes
// (then nothing of it is read).
bool ReadWholeFile(const std::string& path, std::string& bytes,
                   std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());

// The platform's own calls, so that a path is always the bytes the program holds (ANSI on
// Windows), as id3lib and the cache names take them.
bool IsRegularFile(const std::string& path);
// Creates the folder; one that exists already is left as it is.
void CreateFolderIfMissing(const std::string& path);

}  // namespace files
