#include <windows.h>

#include "base/text.h"
#include "tags/file_ops.h"

namespace tagfiles {

namespace {

// As the file system compares names: ordinal, ignoring case.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  const std::u16string wideA = text::WideFromAnsi(a);
  const std::u16string wideB = text::WideFromAnsi(b);
  return CompareStringOrdinal(reinterpret_cast<const wchar_t*>(wideA.data()), static_cast<int>(wideA.size()),
                              reinterpret_cast<const wchar_t*>(wideB.data()), static_cast<int>(wideB.size()),
                              TRUE) == CSTR_EQUAL;
}

bool Move(const std::string& from, const std::string& to) { return MoveFileExA(from.c_str(), to.c_str(), 0) != 0; }

// Appended to a file's name while only the case of its name changes.
constexpr const char* kCaseStepSuffix = ".case~";

}  // namespace

std::size_t MaxPathLength() { return MAX_PATH - 1; }
// The same limit on FAT and NTFS.
std::size_t MaxNameLength() { return 255; }

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (from == to || !SameIgnoringCase(from, to)) return Move(from, to);
  // Both names are the same file here, and a direct move may report success yet keep the old
  // case (Wine does): the file goes through a free name beside it, and back when that fails.
  const std::string step = from + kCaseStepSuffix;
  if (!Move(from, step)) return false;
  if (Move(step, to)) return true;
  Move(step, from);
  return false;
}

bool RemoveFile(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

bool TruncateFile(const std::string& path, std::uint64_t size) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(size);
  const bool cut = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  CloseHandle(file);
  return cut;
}

bool FileStamp(const std::string& path, std::uint64_t& size, std::int64_t& writeTime) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  size = static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
  writeTime = static_cast<std::int64_t>(static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 |
                                        data.ftLastWriteTime.dwLowDateTime);
  return true;
}

}  // namespace tagfiles
