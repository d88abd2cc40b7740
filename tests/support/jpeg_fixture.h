#pragma once
// JPEG pictures for the tests of embedded covers, made and examined with libjpeg directly, so
// that the program's own picture work is checked against an independent reading.
#include <cstdint>
#include <string>

namespace jpegtest {

enum class Pattern { kGradient, kNoise };

// A width x height JPEG of the pattern; progressive or baseline (sequential).
std::string MakeJpeg(std::uint32_t width, std::uint32_t height, bool progressive, Pattern pattern = Pattern::kGradient);

// A JPEG of 1500 bytes or so whose header gives the size of a cover (800 x 800) but which holds
// no image: every check before decoding passes, the decoder fails.
std::string UndecodableJpeg();

struct JpegFacts {
  bool decodes = false;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // The frame is baseline (SOF0): sequential, 8-bit, Huffman-coded, what every player decodes.
  bool baseline = false;
  // The mean of the red bytes of the top-left quarter and of the bottom-right one: the
  // gradient runs from dark there to light here.
  int topLeftRed = 0;
  int bottomRightRed = 0;
};
// Decodes the bytes whole; decodes is false when libjpeg reports an error.
JpegFacts ReadJpeg(const std::string& bytes);

}  // namespace jpegtest
