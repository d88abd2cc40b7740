// libFuzzer target for the picture header reader: any bytes must read without a crash or a
// sanitizer report, a size is never zero on a side, and a header once found stays the same
// whatever follows it, so the size never comes from bytes past the header.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/picture_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const PictureHeader header = ReadPictureHeader(bytes);
  if (header.format == PictureFormat::kNone) {
    if (header.width != 0 || header.height != 0) std::abort();
    return 0;
  }
  if (header.width == 0 || header.height == 0) std::abort();
  // A frame header, an IHDR and an image descriptor appended must change nothing.
  const std::string longer = std::string(bytes) + std::string("\xFF\xC0\0\x11\x08\0\x01\0\x01\x03IHDR\x2C", 15);
  const PictureHeader again = ReadPictureHeader(longer);
  if (again.format != header.format || again.width != header.width || again.height != header.height) std::abort();
  return 0;
}
