#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "base/files.h"

namespace files {

const char kPathSeparator = '/';

bool MoveReplacing(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void CreateFolderIfMissing(const std::string& path) { ::mkdir(path.c_str(), 0777); }

}  // namespace files
