#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <unistd.h>

#include "tags/file_ops.h"

namespace tagfiles {

std::size_t MaxPathLength() { return PATH_MAX - 1; }

bool RenameNoReplace(const std::string& from, const std::string& to) {
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

}  // namespace tagfiles
