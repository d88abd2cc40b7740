#include "covers/cover_file.h"

#include <cstdio>

#include "base/files.h"
#include "catalogue/naming.h"

namespace {

bool OpensForReading(const std::string& path) {
  // A folder opens like a file on some systems.
  if (!files::IsRegularFile(path)) return false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

}  // namespace

std::string ChooseCoverPicture(const std::string& largePath, const std::string& mediumPath) {
  std::uint64_t size = 0;
  if (OpensForReading(largePath) && files::FileSize(largePath, size) && size > kLargePlaceholderBytes) return largePath;
  return OpensForReading(mediumPath) ? mediumPath : std::string();
}

std::string CoverFileName(const std::string& artist, const std::string& title) {
  return artist + " - " + title + ".jpg";
}

bool IsSavableCoverName(const std::string& name) {
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
  }
  return MakeFileNameSafe(name) == name && MakeDeviceNameSafe(name) == name;
}

std::string CoverSavePath(const std::string& folder, const std::string& artist, const std::string& title) {
  const std::string name = CoverFileName(artist, title);
  return IsSavableCoverName(name) ? folder + "\\" + name : std::string();
}
