#pragma once
// The platform's picture work for a cover that goes into a tag: decoding, scaling and baseline
// JPEG encoding. GDI+ on Windows (picture_codec_win.cpp), libjpeg elsewhere
// (picture_codec_posix.cpp), which decodes JPEG only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Pixels as red, green and blue bytes, rows from the top.
struct RgbPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<unsigned char> rgb;
};

namespace picture_codec {

// Decodes a picture file's bytes and scales it to width x height. False when it does not
// decode; the caller has checked its header's size first.
bool DecodeScaled(std::string_view bytes, std::uint32_t width, std::uint32_t height, RgbPicture& out);

// The picture as a baseline (sequential) JPEG at the quality, 1 to 100. False when the encoder
// fails.
bool EncodeBaselineJpeg(const RgbPicture& picture, int quality, std::string& jpeg);

}  // namespace picture_codec
