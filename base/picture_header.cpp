#include "base/picture_header.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/files.h"

namespace {

// Bytes at an offset, each read only when it lies inside the input: every reader below asks
// Has() before it reads.
class Bytes {
 public:
  explicit Bytes(std::string_view bytes) : bytes_(bytes) {}
  bool Has(std::size_t at, std::size_t count) const { return at <= bytes_.size() && count <= bytes_.size() - at; }
  std::uint32_t U8(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }
  std::uint32_t Be16(std::size_t at) const { return U8(at) << 8 | U8(at + 1); }
  std::uint32_t Be32(std::size_t at) const { return Be16(at) << 16 | Be16(at + 2); }
  std::uint32_t Le16(std::size_t at) const { return U8(at + 1) << 8 | U8(at); }
  std::uint32_t Le32(std::size_t at) const { return Le16(at + 2) << 16 | Le16(at); }
  bool Matches(std::size_t at, std::string_view text) const {
    return Has(at, text.size()) && bytes_.substr(at, text.size()) == text;
  }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::string_view bytes_;
};

PictureHeader Sized(PictureFormat format, std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) return {};
  return {format, width, height};
}

// The frame header (SOF0 to SOF15 but DHT, JPG and DAC) gives the size. Between segments the
// decoder skips stray bytes and fill bytes as libjpeg does, so the frame found here is the one
// it decodes; scan data before a frame, a second SOI or the end of the image mean no picture.
// A height of 0 (set later by a DNL segment) is refused like the decoders do.
PictureHeader ReadJpeg(const Bytes& in) {
  std::size_t at = 2;
  for (;;) {
    while (at < in.size() && in.U8(at) != 0xFF) ++at;
    while (at < in.size() && in.U8(at) == 0xFF) ++at;
    if (at >= in.size()) return {};
    const std::uint32_t marker = in.U8(at++);
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA) return {};
    if (!in.Has(at, 2)) return {};
    const std::uint32_t length = in.Be16(at);
    if (length < 2) return {};
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 8 || !in.Has(at, 7)) return {};
      return Sized(PictureFormat::kJpeg, in.Be16(at + 5), in.Be16(at + 3));
    }
    at += length;
  }
}

// IHDR must be the first chunk and 13 bytes long; sides above 2^31 - 1 are invalid PNG.
PictureHeader ReadPng(const Bytes& in) {
  if (!in.Has(8, 16) || in.Be32(8) != 13 || !in.Matches(12, "IHDR")) return {};
  const std::uint32_t width = in.Be32(16);
  const std::uint32_t height = in.Be32(20);
  if (width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return {};
  return Sized(PictureFormat::kPng, width, height);
}

// The decoders make a canvas of the logical screen and draw the first image on it at its
// place, so the picture reaches as far as either. Extensions before the image are skipped by
// their sub-blocks; a file that ends (or reaches its trailer) before an image has none.
PictureHeader ReadGif(const Bytes& in) {
  if (!in.Has(6, 7)) return {};
  const std::uint32_t screenWidth = in.Le16(6);
  const std::uint32_t screenHeight = in.Le16(8);
  const std::uint32_t flags = in.U8(10);
  std::size_t at = 13;
  if (flags & 0x80) at += 3u << ((flags & 0x07) + 1);  // the global colour table
  for (;;) {
    if (!in.Has(at, 1)) return {};
    const std::uint32_t block = in.U8(at);
    if (block == 0x2C) {
      if (!in.Has(at, 10)) return {};
      const std::uint32_t right = in.Le16(at + 1) + in.Le16(at + 5);
      const std::uint32_t bottom = in.Le16(at + 3) + in.Le16(at + 7);
      if (in.Le16(at + 5) == 0 || in.Le16(at + 7) == 0) return {};
      return Sized(PictureFormat::kGif, std::max(screenWidth, right), std::max(screenHeight, bottom));
    }
    if (block != 0x21 || !in.Has(at, 2)) return {};
    at += 2;  // introducer and label
    for (;;) {
      if (!in.Has(at, 1)) return {};
      const std::uint32_t length = in.U8(at++);
      if (length == 0) break;
      at += length;
    }
  }
}

// The core header (12 bytes) has 16-bit sides; every later one signed 32-bit sides, a negative
// height for rows stored top-down.
PictureHeader ReadBmp(const Bytes& in) {
  if (!in.Has(14, 4)) return {};
  const std::uint32_t headerSize = in.Le32(14);
  if (headerSize == 12) {
    if (!in.Has(18, 4)) return {};
    return Sized(PictureFormat::kBmp, in.Le16(18), in.Le16(20));
  }
  if (headerSize < 40 || !in.Has(18, 8)) return {};
  const auto width = static_cast<std::int32_t>(in.Le32(18));
  const auto height = static_cast<std::int32_t>(in.Le32(22));
  if (width <= 0 || height == INT32_MIN) return {};
  return Sized(PictureFormat::kBmp, static_cast<std::uint32_t>(width),
               static_cast<std::uint32_t>(height < 0 ? -height : height));
}

}  // namespace

PictureHeader ReadPictureHeader(std::string_view bytes) {
  const Bytes in(bytes);
  if (in.Matches(0, "\xFF\xD8")) return ReadJpeg(in);
  if (in.Matches(0, "\x89PNG\r\n\x1A\n")) return ReadPng(in);
  if (in.Matches(0, "GIF87a") || in.Matches(0, "GIF89a")) return ReadGif(in);
  if (in.Matches(0, "BM")) return ReadBmp(in);
  return {};
}

PictureHeader ReadPictureFileHeader(const std::string& path) {
  // A folder opens like a file on some systems.
  if (!files::IsRegularFile(path)) return {};
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return {};
  std::string bytes(kPictureHeaderBytes, '\0');
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return failed ? PictureHeader{} : ReadPictureHeader(bytes);
}

bool IsAcceptablePicture(const PictureHeader& header) {
  return header.format != PictureFormat::kNone && header.width <= kMaxPictureSide &&
         header.height <= kMaxPictureSide;
}
