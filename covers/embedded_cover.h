#pragma once
// The album's cover as it goes into a file's tag. Players on phones, in cars and on media
// servers often show no picture of megabytes, no progressive JPEG and nothing wider than some
// 600 pixels, so the picture is re-encoded within these bounds whatever the cache holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tags/id3_tag.h"

class CAlbum;

inline constexpr std::uint32_t kEmbeddedCoverMaxSide = 500;
inline constexpr std::size_t kEmbeddedCoverMaxBytes = kMaxFrontCoverBytes;
inline constexpr const char* kEmbeddedCoverMimeType = "image/jpeg";

struct PictureSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
// The picture's size scaled down, both sides alike, until the longer side is at most maxSide;
// a picture within it keeps its size. No side becomes 0.
PictureSize FitWithin(PictureSize size, std::uint32_t maxSide);

// The picture file as a baseline JPEG of at most kEmbeddedCoverMaxSide pixels on its longer
// side and at most kEmbeddedCoverMaxBytes: the quality is lowered until it fits. "" when the
// file is no picture (a placeholder of 1000 bytes or fewer, a header that does not give the
// size of a cover), does not decode, or does not fit even at the lowest quality.
std::string EncodeEmbeddedCover(const std::string& path);

// The cover to embed: the large cached picture encoded as above, else the medium one; "" when
// neither gives one.
std::string EmbeddedCover(const std::string& largePath, const std::string& mediumPath);
// The album's cached covers, as above.
std::string EmbeddedCoverOf(const CAlbum& album);
