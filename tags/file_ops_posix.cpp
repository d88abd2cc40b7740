/*
 * POSIX versions of the tag writer's file operations, each a direct system call that takes the
 * path as its raw bytes.
 */
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tags/file_ops.h"

namespace tagfiles {

// PATH_MAX counts the terminating null, hence one less.
std::size_t MaxPathLength() { return PATH_MAX - 1; }
std::size_t MaxNameLength() { return NAME_MAX; }

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // File systems without the flag: a hard link refuses an existing name just the same.
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  // If the old name cannot be removed, the new link is removed again, so the file keeps only its
  // old name.
  if (::unlink(from.c_str()) == 0) return true;
  ::unlink(to.c_str());
  return false;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool TruncateFile(const std::string& path, std::uint64_t size) {
  return ::truncate(path.c_str(), static_cast<off_t>(size)) == 0;
}

bool FileStamp(const std::string& path, std::uint64_t& size, std::int64_t& writeTime) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  size = static_cast<std::uint64_t>(info.st_size);
  // Nanoseconds since the epoch, so two writes within the same second still give different stamps.
  writeTime = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return true;
}

}  // namespace tagfiles
