#include <windows.h>

#include <string>

#include "base/files.h"

namespace files {

const char kPathSeparator = '\\';

bool MoveReplacing(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool IsRegularFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void CreateFolderIfMissing(const std::string& path) { CreateDirectoryA(path.c_str(), nullptr); }

}  // namespace files
