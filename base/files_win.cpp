/*
 * Windows versions of the file helpers. Each one wraps one or two Win32 calls on a
 * narrow-character path. Failure is reported as false or as a result left unset, never as an error
 * code. The helpers share no state, so they can be called in any order.
 */
#include "base/files.h"

#include <windows.h>
#include <io.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/files.h"

namespace files {

const char kPathSeparator = '\\';

// MOVEFILE_REPLACE_EXISTING lets the move overwrite an existing target, and MOVEFILE_WRITE_THROUGH
// makes the call return only once the move has reached the disk.
bool MoveReplacing(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool FlushToDisk(std::FILE* file) {
  // The C stream's descriptor leads to its OS handle. FlushFileBuffers flushes only what the OS
  // holds, so the caller must fflush the stream first.
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
}

bool IsRegularFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileSize(const std::string& path, std::uint64_t& size) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }
  // For example, a high part of 1 and a low part of 0 give 4294967296 bytes.
  size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return true;
}

bool SecondsSinceWritten(const std::string& path, std::int64_t& seconds) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const auto ticks = [](const FILETIME& t) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  };
  // There are 10,000,000 ticks in a second, and the division truncates toward zero, so 2.9 s reads
  // as 2. A write time later than now gives a negative count.
  seconds = (ticks(now) - ticks(data.ftLastWriteTime)) / 10000000;  // 100-ns ticks
  return true;
}

bool FolderHasEntries(const std::string& path) {
  WIN32_FIND_DATAA entry;
  // A missing or unreadable folder makes the search fail, which reads as empty. The loop stops at
  // the first name other than "." and "..".
  const HANDLE search = FindFirstFileA((path + "\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool found = false;
  do {
    const std::string name = entry.cFileName;
    found = name != "." && name != "..";
  } while (!found && FindNextFileA(search, &entry));
  FindClose(search);
  return found;
}

// The result is ignored, so an existing folder and a failed creation look the same.
void CreateFolderIfMissing(const std::string& path) { CreateDirectoryA(path.c_str(), nullptr); }

}  // namespace files
