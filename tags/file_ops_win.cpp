#include <windows.h>

#include "tags/file_ops.h"

namespace tagfiles {

std::size_t MaxPathLength() { return MAX_PATH - 1; }

bool RenameNoReplace(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), 0) != 0;
}

bool RemoveFile(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

}  // namespace tagfiles
