/*
 * POSIX versions of the platform calls that files.h declares, built on stat, rename, fsync and the
 * directory functions.
 */
#include "base/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "base/files.h"

namespace files {

const char kPathSeparator = '/';

bool MoveReplacing(const std::string& from, const std::string& to) {
  // On POSIX, rename replaces an existing target in one step.
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// Works on the descriptor under the stdio stream, so the caller must flush the stdio buffer first,
// as ReplaceFileContents does.
bool FlushToDisk(std::FILE* file) { return ::fsync(::fileno(file)) == 0; }

bool IsRegularFile(const std::string& path) {
  struct stat info;
  // stat follows symbolic links, so a link to a regular file counts as one.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileSize(const std::string& path, std::uint64_t& size) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  size = static_cast<std::uint64_t>(info.st_size);
  return true;
}

bool SecondsSinceWritten(const std::string& path, std::int64_t& seconds) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // Negative when the file's time lies in the future.
  seconds = static_cast<std::int64_t>(std::time(nullptr)) - static_cast<std::int64_t>(info.st_mtime);
  return true;
}

bool FolderHasEntries(const std::string& path) {
  DIR* folder = ::opendir(path.c_str());
  if (!folder) return false;
  bool found = false;
  // Stops at the first real entry; "." and ".." appear in every listing.
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") {
      found = true;
      break;
    }
  }
  ::closedir(folder);
  return found;
}

// mkdir fails on an existing path and that failure is ignored; the mode is reduced by the process
// umask.
void CreateFolderIfMissing(const std::string& path) { ::mkdir(path.c_str(), 0777); }

}  // namespace files
