#include "tests/support/jpeg_fixture.h"

#include <cstdlib>
#include <random>
#include <vector>

#include "covers/jpeg_error_posix.h"

namespace jpegtest {

namespace {

std::vector<unsigned char> Pixels(std::uint32_t width, std::uint32_t height, Pattern pattern) {
  std::vector<unsigned char> rgb(std::size_t{width} * height * 3);
  std::mt19937 random(7);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      unsigned char* p = rgb.data() + (std::size_t{y} * width + x) * 3;
      if (pattern == Pattern::kNoise) {
        for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>(random());
      } else {
        p[0] = static_cast<unsigned char>(255 * (x + y) / (width + height));
        p[1] = static_cast<unsigned char>(255 * x / width);
        p[2] = static_cast<unsigned char>((x / 8 + y / 8) % 2 ? 200 : 40);
      }
    }
  }
  return rgb;
}

// The start-of-frame marker's second byte (0xC0 baseline, 0xC2 progressive, ...); 0 when none.
int FrameMarker(const std::string& bytes) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  for (std::size_t i = 2; i + 4 <= bytes.size() && at(i) == 0xFF;) {
    const int marker = at(i + 1);
    if (marker == 0xFF) {
      ++i;
      continue;
    }
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) return marker;
    i += 2 + (std::size_t{at(i + 2)} << 8 | at(i + 3));
  }
  return 0;
}

}  // namespace

std::string MakeJpeg(std::uint32_t width, std::uint32_t height, bool progressive, Pattern pattern) {
  const std::vector<unsigned char> rgb = Pixels(width, height, pattern);
  // The test's own pictures: an error here ends the test program.
  jpeg_error_mgr error;
  jpeg_compress_struct info;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < height) {
    JSAMPROW line = const_cast<unsigned char*>(rgb.data()) + std::size_t{info.next_scanline} * width * 3;
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return bytes;
}

std::string UndecodableJpeg() {
  std::string bytes = "\xFF\xD8";
  bytes += "\xFF\xFE\x05\xDE" + std::string(1500, 'x');  // a comment of 1500 bytes
  bytes += std::string("\xFF\xC0\x00\x11\x08\x03\x20\x03\x20\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 19);
  return bytes + "\xFF\xD9";
}

JpegFacts ReadJpeg(const std::string& bytes) {
  JpegFacts facts;
  JpegErrorJump error;
  jpeg_decompress_struct info;
  info.err = UseErrorJump(error);
  jpeg_create_decompress(&info);
  std::vector<unsigned char> rgb;
  if (setjmp(error.back)) {
    jpeg_destroy_decompress(&info);
    return JpegFacts();
  }
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  const std::uint32_t width = info.output_width, height = info.output_height;
  rgb.resize(std::size_t{width} * height * 3);
  while (info.output_scanline < height) {
    JSAMPROW line = rgb.data() + std::size_t{info.output_scanline} * width * 3;
    jpeg_read_scanlines(&info, &line, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  const auto quarterRed = [&](std::uint32_t x0, std::uint32_t y0) {
    long sum = 0, count = 0;
    for (std::uint32_t y = y0; y < y0 + height / 2; ++y) {
      for (std::uint32_t x = x0; x < x0 + width / 2; ++x, ++count) sum += rgb[(std::size_t{y} * width + x) * 3];
    }
    return count ? static_cast<int>(sum / count) : 0;
  };
  facts.decodes = true;
  facts.width = width;
  facts.height = height;
  facts.baseline = FrameMarker(bytes) == 0xC0;
  facts.topLeftRed = quarterRed(0, 0);
  facts.bottomRightRed = quarterRed(width - width / 2, height - height / 2);
  return facts;
}

}  // namespace jpegtest
