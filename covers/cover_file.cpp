/*
 * Picks which cached cover picture the Cover page shows, copies the large picture to a save
 * target, and builds that target's path. ShowCoverPicture and SaveCoverPicture take decoding as a
 * callback, so the window code supplies the decoder and this file keeps only the order of checks:
 * the file opens, it is larger than a placeholder, and only then is it decoded. CoverSavePath
 * returns "" for any name the cleaners would change.
 */
#include "covers/cover_file.h"

#include <cstdio>

#include "base/files.h"
#include "base/picture_header.h"
#include "catalogue/naming.h"
#include "catalogue/picture_cache.h"

namespace {

// No cover within the picture bound is larger than its pixels uncompressed at 4 bytes each and
// a megabyte of other segments.
constexpr std::uint64_t kLargestCoverBytes = std::uint64_t{kMaxPictureSide} * kMaxPictureSide * 4 + (1 << 20);

// Opening and closing the file at once tests that it can be read without reading it; a path that
// is not a regular file gives false before fopen is tried.
bool OpensForReading(const std::string& path) {
  // A folder opens like a file on some systems.
  if (!files::IsRegularFile(path)) return false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

}  // namespace

std::string ShowCoverPicture(const std::string& largePath, const std::string& mediumPath, const ShowPicture& show) {
  std::uint64_t size = 0;
  // The && order means a large file of 1000 bytes or fewer is never decoded and falls through to
  // the medium picture.
  if (OpensForReading(largePath) && files::FileSize(largePath, size) && size > kLargePlaceholderBytes) {
    if (show(largePath)) return largePath;
    ForgetPicture(largePath);
  }
  if (OpensForReading(mediumPath)) {
    if (show(mediumPath)) return mediumPath;
    ForgetPicture(mediumPath);
    // show has already put up the placeholder for a medium picture it refused, so it is not called
    // again with "".
    return std::string();
  }
  show(std::string());
  return std::string();
}

bool SaveCoverPicture(const std::string& largePath, const std::string& target, const ShowPicture& decodes) {
  std::string bytes;
  if (!files::ReadWholeFile(largePath, bytes, kLargestCoverBytes) || bytes.size() <= kLargePlaceholderBytes ||
      !IsAcceptablePicture(ReadPictureHeader(bytes)) || !decodes(largePath)) {
    return false;
  }
  std::string written;
  // The save counts only when reading the target back gives exactly the bytes that were checked.
  return files::ReplaceFileContents(target, bytes) && files::ReadWholeFile(target, written, bytes.size()) &&
         written == bytes;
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
  // Example: folder "C:\Covers", artist "A" and title "B" give "C:\Covers\A - B.jpg".
  return IsSavableCoverName(name) ? folder + "\\" + name : std::string();
}
