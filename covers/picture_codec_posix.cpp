/*
 * Decodes JPEG bytes with libjpeg, shrinks them by box averaging, and encodes RGB pixels as a
 * baseline JPEG. DecodeScaled runs Decode on the whole picture and calls Shrink only when the
 * requested size differs. EncodeBaselineJpeg writes into a buffer that libjpeg allocates. Both
 * libjpeg paths send errors through JpegErrorJump, so each setjmp branch destroys its struct and
 * frees what was allocated before it returns false.
 */
#include "covers/picture_codec.h"

#include <algorithm>
#include <cstdlib>

#include "covers/jpeg_error_posix.h"

namespace picture_codec {

namespace {

// Adobe's CMYK JPEGs store the inks inverted: each byte is how much of the colour is left.
void CmykToRgb(const unsigned char* cmyk, std::size_t pixels, unsigned char* rgb) {
  for (std::size_t i = 0; i < pixels; ++i, cmyk += 4, rgb += 3) {
    // Example: with cyan's byte at 200 and the key byte at 128, red becomes 200*128/255 = 100; a
    // key byte of 255 leaves the channel unchanged. The product fits an int, at most 65025.
    for (int c = 0; c < 3; ++c) rgb[c] = static_cast<unsigned char>(cmyk[c] * cmyk[3] / 255);
  }
}

// The whole picture, undecoded size. Only plain data lives in this frame across the jump.
bool Decode(std::string_view bytes, RgbPicture& out, std::vector<unsigned char>& row) {
  JpegErrorJump error;
  jpeg_decompress_struct info;
  info.err = UseErrorJump(error);
  jpeg_create_decompress(&info);
  // setjmp returns nonzero when JpegJumpBack fires inside any later libjpeg call; the code after
  // that call never runs, so the struct is destroyed here.
  if (setjmp(error.back)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  // CMYK and YCCK pictures are asked for as 4-component CMYK, so that CmykToRgb does the
  // conversion to RGB.
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&info);
  out.width = info.output_width;
  out.height = info.output_height;
  // The sizes are known only after jpeg_start_decompress; the caller has already bounded them by
  // checking the header.
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  // One scanline holds output_components bytes per pixel, 3 for RGB and 4 for CMYK, and is reused
  // for every row.
  row.resize(static_cast<std::size_t>(out.width) * info.output_components);
  while (info.output_scanline < info.output_height) {
    unsigned char* line = row.data();
    // The row number is taken before jpeg_read_scanlines advances it, so it names the row being
    // filled.
    const std::size_t y = info.output_scanline;
    jpeg_read_scanlines(&info, &line, 1);
    unsigned char* target = out.rgb.data() + y * out.width * 3;
    if (cmyk) {
      CmykToRgb(row.data(), out.width, target);
    } else {
      // An RGB row already has the target's layout of 3 bytes per pixel.
      std::copy(row.begin(), row.end(), target);
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

// Each target pixel is the mean of the source pixels its area covers (pictures only shrink).
RgbPicture Shrink(const RgbPicture& source, std::uint32_t width, std::uint32_t height) {
  RgbPicture target;
  target.width = width;
  target.height = height;
  target.rgb.resize(static_cast<std::size_t>(width) * height * 3);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint64_t top = std::uint64_t{y} * source.height / height;
    // Example: shrinking a height of 1000 to 500, row y=3 covers source rows 6 and 7 (3*1000/500
    // up to 4*1000/500). The max with top+1 keeps at least one row.
    const std::uint64_t bottom = std::max(top + 1, std::uint64_t{y + 1} * source.height / height);
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint64_t left = std::uint64_t{x} * source.width / width;
      const std::uint64_t right = std::max(left + 1, std::uint64_t{x + 1} * source.width / width);
      std::uint64_t sum[3] = {};
      for (std::uint64_t sy = top; sy < bottom; ++sy) {
        const unsigned char* p = source.rgb.data() + (sy * source.width + left) * 3;
        for (std::uint64_t sx = left; sx < right; ++sx, p += 3) {
          for (int c = 0; c < 3; ++c) sum[c] += p[c];
        }
      }
      // count is never 0, because both spans are at least 1.
      const std::uint64_t count = (bottom - top) * (right - left);
      unsigned char* q = target.rgb.data() + (std::size_t{y} * width + x) * 3;
      // Adding count/2 rounds the mean to the nearest value.
      for (int c = 0; c < 3; ++c) q[c] = static_cast<unsigned char>((sum[c] + count / 2) / count);
    }
  }
  return target;
}

}  // namespace

bool DecodeScaled(std::string_view bytes, std::uint32_t width, std::uint32_t height, RgbPicture& out) {
  RgbPicture whole;
  // whole and row live in this frame, not in Decode's, so a longjmp out of libjpeg skips no
  // destructor of theirs.
  std::vector<unsigned char> row;
  if (width == 0 || height == 0 || !Decode(bytes, whole, row)) return false;
  // A picture already at the requested size is moved without resampling.
  out = whole.width == width && whole.height == height ? std::move(whole) : Shrink(whole, width, height);
  return true;
}

bool EncodeBaselineJpeg(const RgbPicture& picture, int quality, std::string& jpeg) {
  JpegErrorJump error;
  jpeg_compress_struct info;
  info.err = UseErrorJump(error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // The buffer pointer is declared before setjmp so that the error branch can free whatever
  // jpeg_mem_dest has allocated.
  if (setjmp(error.back)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return false;
  }
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = picture.width;
  info.image_height = picture.height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults are a sequential (baseline) JPEG; forcing baseline keeps the tables 8-bit.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // libjpeg takes rows that are not const, but it only reads them.
    JSAMPROW line = const_cast<unsigned char*>(picture.rgb.data()) + std::size_t{info.next_scanline} * picture.width * 3;
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // jpeg_finish_compress has set size to the number of bytes written into buffer.
  jpeg.assign(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return true;
}

}  // namespace picture_codec
