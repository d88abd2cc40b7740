#pragma once
#include <string>
#include <string_view>

namespace files {

// Writes the bytes to "<path>.tmp" and only when that is complete puts it in place of
// <path>, so a failed or interrupted write never leaves a cut file behind.
bool ReplaceFileContents(const std::string& path, std::string_view bytes);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace files
