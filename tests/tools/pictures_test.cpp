// The stand-in image server's pictures: real PNGs of the three sizes, and the placeholder.
#include <gtest/gtest.h>
#include <zlib.h>

#include "catalogue.h"
#include "pictures.h"

namespace {

using standin::PictureForName;

// Loaded once on the first call and shared by both tests.
const standin::Catalogue& Sample() {
  static const standin::Catalogue c = standin::Catalogue::FromFile(CATALOGUE_DATA);
  return c;
}

// Reads four bytes at at as a big-endian unsigned number. The unsigned char cast stops bytes of
// 0x80 and above from sign-extending. The caller must make sure four bytes exist there.
uint32_t Be32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

// Walks the chunks, checking each CRC, and inflates the image data; returns the side.
int CheckPng(const std::string& png) {
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1A\n"));
  std::string idat;
  uint32_t width = 0, height = 0;
  size_t at = 8;
  std::string type;
  // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so 12 bytes is the
  // smallest chunk.
  while (at + 12 <= png.size()) {
    const uint32_t length = Be32(png, at);
    type = png.substr(at + 4, 4);
    const auto* p = reinterpret_cast<const Bytef*>(png.data() + at + 4);
    // The CRC covers the type and the data, which is length + 4 bytes starting at the type.
    EXPECT_EQ(crc32(0, p, length + 4), Be32(png, at + 8 + length)) << type;
    if (type == "IHDR") {
      width = Be32(png, at + 8);
      height = Be32(png, at + 12);
      // Bit depth 8 and colour type 2.
      EXPECT_EQ(png.substr(at + 16, 2), std::string("\x08\x02", 2)) << "8-bit RGB";
    }
    if (type == "IDAT") idat += png.substr(at + 8, length);
    at += 12 + length;
  }
  EXPECT_EQ(type, "IEND");
  EXPECT_EQ(at, png.size());
  EXPECT_EQ(width, height);
  // Each row is one filter byte plus three bytes per pixel, so a 100-pixel side inflates to 100 ×
  // 301 = 30100 bytes.
  uLongf size = static_cast<uLongf>(height) * (width * 3 + 1);
  std::string raw(size, '\0');
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(&raw[0]), &size, reinterpret_cast<const Bytef*>(idat.data()), idat.size()), Z_OK);
  EXPECT_EQ(size, static_cast<uLongf>(height) * (width * 3 + 1));
  return static_cast<int>(width);
}

TEST(StandInPictures, CoversComeInThreeSizesTheLargeOneAboutAMegabyte) {
  struct Case {
    const char* name;
    int side;
  };
  for (const Case& c : {Case{"B0CV010008.01.THUMBZZZ.jpg", standin::kSmallSide},
                        Case{"B0CV010008.01.MZZZZZZZ.jpg", standin::kMediumSide},
                        Case{"B0CV010008.03.LZZZZZZZ.jpg", standin::kLargeSide}}) {
    SCOPED_TRACE(c.name);
    const std::string png = PictureForName(Sample(), c.name);
    EXPECT_EQ(CheckPng(png), c.side);
    // The placeholder is under 1000 bytes, so a cover of at least 1000 bytes can't be mistaken for
    // it.
    EXPECT_GE(png.size(), 1000u) << "never taken for a placeholder";
    EXPECT_EQ(png, PictureForName(Sample(), c.name)) << "the same bytes every time";
  }
  EXPECT_GT(PictureForName(Sample(), "B0CV010008.01.LZZZZZZZ.jpg").size(), 1000000u);
  // Different albums must get different pictures.
  EXPECT_NE(PictureForName(Sample(), "B0CV010008.01.MZZZZZZZ.jpg"), PictureForName(Sample(), "B0CV010007.01.MZZZZZZZ.jpg"));
}

TEST(StandInPictures, AlbumsWithoutACoverAndUnknownNamesGetThePlaceholder) {
  const std::string gif = standin::PlaceholderGif();
  EXPECT_LT(gif.size(), 1000u);
  EXPECT_EQ(gif.substr(0, 6), "GIF89a");
  EXPECT_EQ(gif.back(), ';');
  std::string noCover;
  for (const auto& a : Sample().Albums()) {
    // Keeps the last album found without a cover.
    if (!a.cover) noCover = a.asin;
  }
  ASSERT_FALSE(noCover.empty());
  // The placeholder answers an album without a cover, an unknown ASIN, an unknown size marker, a
  // name without a size part and a name of no known form.
  for (const std::string& name : {noCover + ".01.MZZZZZZZ.jpg", std::string("B000000000.01.MZZZZZZZ.jpg"),
                                  std::string("B0CV010008.01.XZZZZZZZ.jpg"), std::string("B0CV010008.jpg"),
                                  std::string("nothing")}) {
    EXPECT_EQ(PictureForName(Sample(), name), gif) << name;
  }
}

}  // namespace
