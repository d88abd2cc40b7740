#pragma once
// The few file operations the tag writer needs around id3lib, on the platform's own calls
// so that a path is always taken as the bytes id3lib opens (ANSI on Windows).
#include <cstddef>
#include <string>

namespace tagfiles {

// The longest path the platform's file calls take, in characters.
std::size_t MaxPathLength();
// Never replaces an existing file at <to>.
bool RenameNoReplace(const std::string& from, const std::string& to);
bool RemoveFile(const std::string& path);

}  // namespace tagfiles
