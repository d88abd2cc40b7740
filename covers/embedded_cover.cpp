#include "covers/embedded_cover.h"

#include <algorithm>

#include "base/files.h"
#include "base/picture_header.h"
#include "catalogue/album.h"
#include "covers/cover_file.h"
#include "covers/picture_codec.h"

namespace {

// A cover file larger than this is no cover (see kMaxPictureSide).
constexpr std::uint64_t kLargestCoverFileBytes = 64 << 20;

// From good to still acceptable. Within 500 pixels even noise fits at the lowest (some
// 100 KB); a picture that does not is not embedded.
constexpr int kQualities[] = {90, 80, 70, 60, 50};

// What a cover file holds when it is a picture to embed; "" otherwise.
std::string CoverBytes(const std::string& path) {
  std::string bytes;
  if (path.empty() || !files::ReadWholeFile(path, bytes, kLargestCoverFileBytes) ||
      bytes.size() <= kLargePlaceholderBytes || !IsAcceptablePicture(ReadPictureHeader(bytes))) {
    return std::string();
  }
  return bytes;
}

}  // namespace

PictureSize FitWithin(PictureSize size, std::uint32_t maxSide) {
  const std::uint32_t longer = std::max(size.width, size.height);
  if (longer <= maxSide) return size;
  const auto scale = [&](std::uint32_t side) {
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>((std::uint64_t{side} * maxSide + longer / 2) / longer));
  };
  return {scale(size.width), scale(size.height)};
}

std::string EncodeEmbeddedCover(const std::string& path) {
  const std::string bytes = CoverBytes(path);
  if (bytes.empty()) return std::string();
  const PictureHeader header = ReadPictureHeader(bytes);
  const PictureSize size = FitWithin({header.width, header.height}, kEmbeddedCoverMaxSide);
  RgbPicture picture;
  if (!picture_codec::DecodeScaled(bytes, size.width, size.height, picture)) return std::string();
  std::string jpeg;
  for (const int quality : kQualities) {
    if (!picture_codec::EncodeBaselineJpeg(picture, quality, jpeg)) return std::string();
    if (jpeg.size() <= kEmbeddedCoverMaxBytes) return jpeg;
  }
  return std::string();
}

std::string EmbeddedCover(const std::string& largePath, const std::string& mediumPath) {
  std::string jpeg = EncodeEmbeddedCover(largePath);
  return jpeg.empty() ? EncodeEmbeddedCover(mediumPath) : jpeg;
}

std::string EmbeddedCoverOf(const CAlbum& album) {
  return EmbeddedCover(album.GetLargePictureFileName(), album.GetPictureFileName());
}
