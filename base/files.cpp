#include "base/files.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace files {

// Platform part: moves a finished file over an existing one.
bool MoveReplacing(const std::string& from, const std::string& to);

bool ReplaceFileContents(const std::string& path, std::string_view bytes) {
  const std::string tmp = path + ".tmp";
  bool ok;
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    ok = out.is_open();
    if (ok) ok = static_cast<bool>(out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())));
    if (ok) ok = static_cast<bool>(out.flush());
  }
  if (ok) ok = MoveReplacing(tmp, path);
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::uint64_t maxBytes) {
  // A folder opens like a file on some systems and throws on the first read.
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

}  // namespace files
