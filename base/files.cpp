#include "base/files.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace files {

bool ReplaceFileContents(const std::string& path, std::string_view bytes) {
  const std::string tmp = path + ".tmp";
  std::FILE* out = std::fopen(tmp.c_str(), "wb");
  bool ok = out != nullptr;
  if (ok) ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // The rename may reach the disk before the data: without this a power cut can leave an
  // empty file under the old name.
  if (ok) ok = std::fflush(out) == 0 && FlushToDisk(out);
  if (out && std::fclose(out) != 0) ok = false;
  if (ok) ok = MoveReplacing(tmp, path);
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::uint64_t maxBytes) {
  // A folder opens like a file on some systems, with a size that means nothing.
  if (!IsRegularFile(path)) return false;
  try {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::uint64_t>(size) > maxBytes || !in.seekg(0)) return false;
    bytes.clear();
    bytes.reserve(static_cast<size_t>(size));
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
  } catch (const std::ios_base::failure&) {
    return false;
  }
}

bool MoveAside(const std::string& path) {
  for (int n = 1; n <= 100; ++n) {
    const std::string to = path + ".aside" + (n > 1 ? std::to_string(n) : "");
    // The C library's rename takes folders too and, on Windows, never replaces.
    if (!IsRegularFile(to) && !IsFolder(to)) return std::rename(path.c_str(), to.c_str()) == 0;
  }
  return false;
}

void MakeRoomForFolder(const std::string& path) {
  if (IsFolder(path)) return;
  if (IsRegularFile(path)) MoveAside(path);
  CreateFolderIfMissing(path);
}

}  // namespace files
