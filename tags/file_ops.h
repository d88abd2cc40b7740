#pragma once
// The few file operations the tag writer needs around id3lib, on the platform's own calls
// so that a path is always taken as the bytes id3lib opens (ANSI on Windows).
#include <string>

namespace tagfiles {

bool IsRegularFile(const std::string& path);
// Never replaces an existing file at <to>.
bool RenameNoReplace(const std::string& from, const std::string& to);
bool RemoveFile(const std::string& path);

}  // namespace tagfiles
