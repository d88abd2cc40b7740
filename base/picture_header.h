#pragma once
// A picture's size as its own first bytes give it, read before anything decodes it: a cover
// from the catalogue may claim any address and content type, and a decoder allocates by the
// size it finds, not by the file's length.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class PictureFormat { kNone, kJpeg, kPng, kGif, kBmp };

struct PictureHeader {
  PictureFormat format = PictureFormat::kNone;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The covers are drawn one to one in a frame of some 450 x 380 pixels and the catalogue's
// largest pictures are about 500 pixels on a side, so 4096 leaves room for any real cover.
// A decoded picture is held twice while it is made a bitmap (the decoder's copy and the
// bitmap, 4 bytes a pixel): at most 2 x 64 MB, so the program stays within a few hundred MB.
inline constexpr std::uint32_t kMaxPictureSide = 4096;

// How much of a file is read for its header. A JPEG may put its size behind any number of
// segments of at most 64 KB (Exif with a thumbnail, colour profiles, XMP); a cover whose size
// comes later than this is not taken as one.
inline constexpr std::size_t kPictureHeaderBytes = 1 << 20;

// JPEG (any frame kind, baseline, progressive, lossless, CMYK), PNG (interlaced or not), GIF
// (the logical screen with its first image) and BMP, by their signatures alone. kNone, sized
// 0 x 0, for any other bytes, for bytes that end before the size, and for a header whose size
// the decoders refuse (a zero side, a PNG side above 2^31 - 1, a BMP of negative width).
PictureHeader ReadPictureHeader(std::string_view bytes);

// The header of a file's first kPictureHeaderBytes; kNone when it cannot be read.
PictureHeader ReadPictureFileHeader(const std::string& path);

// Whether a picture with this header may be decoded: a format that was read, and neither
// side above kMaxPictureSide.
bool IsAcceptablePicture(const PictureHeader& header);
