#include "catalogue/picture_cache.h"

#include <cstdio>

#include "base/files.h"

void ForgetPicture(const std::string& path) {
  std::uint64_t size = 0;
  if (!files::FileSize(path, size) || size == 0) return;
  // Opening for writing empties it; a file that cannot be emptied is at least not kept.
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fclose(file);
  } else {
    std::remove(path.c_str());
  }
}

bool IsPictureToFetch(const std::string& path) {
  std::uint64_t size = 0;
  if (!files::FileSize(path, size)) return true;
  std::int64_t age = 0;
  return size == 0 && files::SecondsSinceWritten(path, age) && age >= kRefusedPictureSeconds;
}
