/*
 * Tests for ReadPictureHeader, ReadPictureFileHeader and IsAcceptablePicture. Helpers build JPEG,
 * PNG, GIF and BMP headers byte by byte, and each case states the format and size the reader must
 * find, or kNone with both sides zero. Real files from PICTURE_FIXTURES are read whole and cut at
 * every length. Forged bytes probe each reader's limits. The file reader is checked against the
 * kPictureHeaderBytes limit and against folders and missing files.
 */
#include "base/picture_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Be16 and Be32 are big-endian, for JPEG and PNG; Le16 and Le32 are little-endian, for GIF and
// BMP. Be16(0x1234) gives 0x12 0x34 and Le16 gives 0x34 0x12, and only the low 16 bits of the
// value are kept.
std::string Be16(unsigned v) { return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }
std::string Be32(unsigned v) { return Be16(v >> 16) + Be16(v & 0xFFFF); }
std::string Le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string Le32(unsigned v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

const std::string kSoi("\xFF\xD8", 2);
// A segment: marker, length (counting itself) and body.
std::string Segment(unsigned marker, const std::string& body) {
  // The length field counts its own two bytes, so a 20-byte body is written as 0xFF, marker, 0x00
  // 0x16.
  return std::string{'\xFF', static_cast<char>(marker)} + Be16(static_cast<unsigned>(body.size()) + 2) + body;
}
// Precision 8, then height before width as JPEG orders them, the component count and three bytes
// per component; three components give a 15-byte body and length 17.
std::string Frame(unsigned marker, unsigned width, unsigned height, int components) {
  std::string body = "\x08" + Be16(height) + Be16(width) + static_cast<char>(components);
  for (int c = 0; c < components; ++c) body += std::string{static_cast<char>(c + 1), '\x11', '\0'};
  return Segment(marker, body);
}
const std::string kApp0 = Segment(0xE0, std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));

std::string Png(unsigned width, unsigned height, int interlace = 0, unsigned length = 13,
                const std::string& type = "IHDR") {
  // Signature, chunk length and type, width, height, then bit depth 8, colour type 2, compression
  // and filter 0, the interlace byte and "CRC!" in place of a CRC: 33 bytes by default. Length and
  // type are parameters so that a wrong first chunk can be forged.
  return std::string("\x89PNG\r\n\x1A\n", 8) + Be32(length) + type + Be32(width) + Be32(height) + std::string("\x08\x02\0\0", 4) +
         static_cast<char>(interlace) + "CRC!";
}

// Logical screen without a colour table, then the blocks.
std::string Gif(unsigned width, unsigned height, const std::string& blocks, char flags = 0) {
  // Screen width, height, flags, then background index and aspect ratio zero. With 0x80 set in
  // flags, a global colour table of 3 × 2^(n+1) bytes follows, n being the low three bits: '\x81'
  // needs 12 bytes and '\x87' needs 768.
  return "GIF89a" + Le16(width) + Le16(height) + flags + std::string("\0\0", 2) + blocks;
}
std::string GifImage(unsigned left, unsigned top, unsigned width, unsigned height) {
  // Separator 0x2C, left, top, width and height, then flags 0, minimum code size 2, one sub-block
  // of two data bytes, the block terminator and the trailer 0x3B.
  return "\x2C" + Le16(left) + Le16(top) + Le16(width) + Le16(height) + std::string("\0\x02\x02\x44\x01\0\x3B", 7);
}

// A 14-byte file header with data offset 54, then the header-size field and the sides, 16-bit for
// size 12 and 32-bit otherwise, then headerSize - 12 zero bytes; Bmp(40, ...) is 54 bytes long.
std::string Bmp(unsigned headerSize, unsigned width, unsigned height) {
  const std::string sides = headerSize == 12 ? Le16(width) + Le16(height) : Le32(width) + Le32(height);
  std::string bytes = "BM" + Le32(0) + Le32(0) + Le32(54) + Le32(headerSize) + sides;
  return bytes + std::string(headerSize > 12 ? headerSize - 12 : 0, '\0');
}

std::string Fixture(const std::string& name) { return std::string(PICTURE_FIXTURES) + "/" + name; }

struct Expected {
  PictureFormat format;
  std::uint32_t width;
  std::uint32_t height;
};

void ExpectHeader(const PictureHeader& header, const Expected& expected, const std::string& what) {
  EXPECT_EQ(header.format, expected.format) << what;
  EXPECT_EQ(header.width, expected.width) << what;
  EXPECT_EQ(header.height, expected.height) << what;
}

// What every refused input must give: no format and both sides zero, never a partial size.
constexpr Expected kNone{PictureFormat::kNone, 0, 0};

// Forged bytes and what they must read as.
struct Forged {
  const char* what;
  std::string bytes;
  Expected expected;
};

void ExpectForged(const std::vector<Forged>& cases) {
  for (const Forged& c : cases) ExpectHeader(ReadPictureHeader(c.bytes), c.expected, c.what);
}

// Made with ImageMagick from one 37 x 23 gradient: a JPEG with JFIF before its baseline frame,
// a progressive one, a CMYK one with an Adobe segment, a PNG plain and Adam7-interlaced, a GIF
// with its global colour table, a BMP with the 40-byte header and one with the 12-byte core
// header.
TEST(ReadPictureHeader, RealPicturesOfEachKind) {
  const struct {
    const char* file;
    PictureFormat format;
  } cases[] = {
      {"baseline.jpg", PictureFormat::kJpeg}, {"progressive.jpg", PictureFormat::kJpeg},
      {"cmyk.jpg", PictureFormat::kJpeg},     {"plain.png", PictureFormat::kPng},
      {"interlaced.png", PictureFormat::kPng}, {"picture.gif", PictureFormat::kGif},
      {"picture.bmp", PictureFormat::kBmp},    {"core.bmp", PictureFormat::kBmp},
  };
  // Each fixture is checked both from its bytes in memory and through the file reader, and both
  // must give 37 x 23.
  for (const auto& c : cases) {
    const std::string bytes = ReadFileBytes(Fixture(c.file));
    // Stops here if a fixture cannot be read, instead of reporting it as a kNone mismatch.
    ASSERT_FALSE(bytes.empty()) << c.file;
    ExpectHeader(ReadPictureHeader(bytes), {c.format, 37, 23}, c.file);
    ExpectHeader(ReadPictureFileHeader(Fixture(c.file)), {c.format, 37, 23}, c.file);
  }
}

// A file cut anywhere gives either nothing or the whole file's size, never a size read from
// bytes that are not there.
TEST(ReadPictureHeader, ARealPictureCutAnywhereGivesNothingOrItsSize) {
  for (const char* file : {"baseline.jpg", "progressive.jpg", "cmyk.jpg", "interlaced.png", "picture.gif",
                           "picture.bmp", "core.bmp"}) {
    const std::string bytes = ReadFileBytes(Fixture(file));
    const PictureHeader whole = ReadPictureHeader(bytes);
    // Starts at the file size and drops to the shortest prefix that gave any size at all.
    size_t firstSized = bytes.size();
    for (size_t length = 0; length < bytes.size(); ++length) {
      const PictureHeader cut = ReadPictureHeader(std::string_view(bytes).substr(0, length));
      if (cut.format == PictureFormat::kNone) {
        ExpectHeader(cut, kNone, std::string(file) + " cut at " + std::to_string(length));
        continue;
      }
      // Any prefix that yields a format must yield exactly the whole file's format and size.
      ExpectHeader(cut, {whole.format, whole.width, whole.height}, std::string(file) + " cut at " + std::to_string(length));
      firstSized = std::min(firstSized, length);
    }
    // The size comes from the header, not from the end of the file.
    EXPECT_LT(firstSized, bytes.size() / 2 + 30) << file;
  }
}

TEST(ReadPictureHeader, ForgedJpegs) {
  // Start-of-frame markers C0, C1, C2, C3 and CA give a size, while C4, CC and DB are passed over
  // as ordinary segments. The reader gives up at a scan (DA), an end (D9), a second SOI, a zero
  // side, a segment length of 1 or one running past the end, so in each refused case the frame
  // that follows is never reached.
  ExpectForged({
      {"baseline", kSoi + kApp0 + Frame(0xC0, 640, 480, 3), {PictureFormat::kJpeg, 640, 480}},
      {"progressive", kSoi + Frame(0xC2, 500, 500, 3), {PictureFormat::kJpeg, 500, 500}},
      {"lossless", kSoi + Frame(0xC3, 17, 9, 1), {PictureFormat::kJpeg, 17, 9}},
      {"arithmetic progressive", kSoi + Frame(0xCA, 3, 4, 3), {PictureFormat::kJpeg, 3, 4}},
      {"CMYK", kSoi + Segment(0xEE, std::string("Adobe\0\x64\0\0\0\0\x02", 12)) + Frame(0xC0, 300, 200, 4),
       {PictureFormat::kJpeg, 300, 200}},
      {"lying about its size", kSoi + Frame(0xC0, 65535, 65535, 3), {PictureFormat::kJpeg, 65535, 65535}},
      // Tables, restart markers, fill bytes and stray bytes come before the frame.
      {"tables first", kSoi + Segment(0xC4, std::string(20, '\0')) + Segment(0xDB, std::string(65, '\0')) +
                           Segment(0xCC, "ab") + Frame(0xC1, 8, 6, 3),
       {PictureFormat::kJpeg, 8, 6}},
      {"fill and stray bytes", kSoi + kApp0 + "junk\xFF\xFF\xFF" + "\xD3" + std::string("\xFF\0", 2) +
                                   Frame(0xC0, 33, 44, 3),
       {PictureFormat::kJpeg, 33, 44}},
      {"zero width", kSoi + Frame(0xC0, 0, 480, 3), kNone},
      {"height set later by DNL", kSoi + Frame(0xC0, 640, 0, 3), kNone},
      {"scan before the frame", kSoi + Segment(0xDA, "\x01\x01\x00\x00\x3F\x00") + Frame(0xC0, 8, 8, 3), kNone},
      {"end before the frame", kSoi + "\xFF\xD9" + Frame(0xC0, 8, 8, 3), kNone},
      {"second SOI", kSoi + kSoi + Frame(0xC0, 8, 8, 3), kNone},
      {"frame too short", kSoi + Segment(0xC0, "\x08\x01\x00\x01"), kNone},
      {"segment length 1", kSoi + "\xFF\xE0" + Be16(1) + Frame(0xC0, 8, 8, 3), kNone},
      {"segment longer than the file", kSoi + "\xFF\xE1" + Be16(0xFFFF) + Frame(0xC0, 8, 8, 3), kNone},
      {"SOI alone", kSoi, kNone},
  });
}

TEST(ReadPictureHeader, ForgedPngs) {
  // IHDR must come first with length 13. Sides up to 2^31 - 1 are read, larger or zero ones
  // refused. "cut in the height" keeps 23 bytes, 8 signature + 8 length and type + 4 width + 3 of
  // the height's 4, so it is refused. "65,535 square in 100 bytes" is 33 + 67 bytes.
  ExpectForged({
      {"plain", Png(640, 480), {PictureFormat::kPng, 640, 480}},
      {"interlaced", Png(500, 501, 1), {PictureFormat::kPng, 500, 501}},
      // The pictures: their sizes are read, whatever little data follows.
      {"20,000 square", Png(20000, 20000), {PictureFormat::kPng, 20000, 20000}},
      {"65,535 square in 100 bytes", Png(65535, 65535) + std::string(67, 'x'), {PictureFormat::kPng, 65535, 65535}},
      {"largest valid side", Png(0x7FFFFFFF, 1), {PictureFormat::kPng, 0x7FFFFFFF, 1}},
      {"side above 2^31 - 1", Png(0x80000000u, 1), kNone},
      {"zero height", Png(5, 0), kNone},
      {"IHDR of 12 bytes", Png(5, 5, 0, 12), kNone},
      {"another chunk first", Png(5, 5, 0, 13, "tEXt"), kNone},
      {"cut in the height", Png(640, 480).substr(0, 23), kNone},
      {"signature only", std::string("\x89PNG\r\n\x1A\n", 8), kNone},
  });
}

TEST(ReadPictureHeader, ForgedGifs) {
  // A graphic control extension with one 4-byte sub-block, and a comment extension with sub-blocks
  // of 3 and 2 bytes; both end in a zero terminator that the reader must skip to reach the image.
  const std::string extension("\x21\xF9\x04\x01\x00\x00\x00\x00", 8);
  const std::string comment = "\x21\xFE\x03" "abc" "\x02" "de" + std::string(1, '\0');
  // The size is the larger of the screen and the image's right and bottom edges: an image at (5,
  // 7), 20000 x 3, on a 10 x 10 screen gives width 5 + 20000 = 20005 and height max(10, 7 + 3) =
  // 10. A zero-width image is refused even on a sized screen.
  ExpectForged({
      {"screen and image alike", Gif(40, 30, GifImage(0, 0, 40, 30)), {PictureFormat::kGif, 40, 30}},
      {"extensions before the image", Gif(40, 30, extension + comment + GifImage(0, 0, 40, 30)),
       {PictureFormat::kGif, 40, 30}},
      {"global colour table skipped", Gif(40, 30, std::string(3 * 4, '\x21') + GifImage(0, 0, 40, 30), '\x81'),
       {PictureFormat::kGif, 40, 30}},
      {"image beyond the screen", Gif(10, 10, GifImage(5, 7, 20000, 3)), {PictureFormat::kGif, 20005, 10}},
      {"screen larger than the image", Gif(30000, 30000, GifImage(0, 0, 1, 1)), {PictureFormat::kGif, 30000, 30000}},
      {"zero screen, image sized", Gif(0, 0, GifImage(0, 0, 8, 9)), {PictureFormat::kGif, 8, 9}},
      {"image of zero width", Gif(10, 10, GifImage(0, 0, 0, 10)), kNone},
      {"trailer, no image", Gif(10, 10, "\x3B"), kNone},
      {"unknown block", Gif(10, 10, "\x99" + GifImage(0, 0, 10, 10)), kNone},
      {"sub-blocks run past the end", Gif(10, 10, "\x21\xFE\x40" "abc"), kNone},
      {"colour table runs past the end", Gif(10, 10, std::string(5, '\0'), '\x87'), kNone},
      {"GIF87a", "GIF87a" + Gif(3, 4, GifImage(0, 0, 3, 4)).substr(6), {PictureFormat::kGif, 3, 4}},
  });
}

TEST(ReadPictureHeader, ForgedBmps) {
  // The height is signed: -480 marks top-down rows and reads as 480, while 0x80000000 is refused.
  // A negative or zero width and a header size of 20 are refused too. "cut in the sides" keeps 24
  // bytes, ending inside the height, which spans bytes 22 to 25.
  ExpectForged({
      {"info header", Bmp(40, 640, 480), {PictureFormat::kBmp, 640, 480}},
      {"version 5 header", Bmp(124, 3, 2), {PictureFormat::kBmp, 3, 2}},
      {"core header", Bmp(12, 30000, 20), {PictureFormat::kBmp, 30000, 20}},
      {"top-down rows", Bmp(40, 640, static_cast<unsigned>(-480)), {PictureFormat::kBmp, 640, 480}},
      {"lowest height", Bmp(40, 640, 0x80000000u), kNone},
      {"negative width", Bmp(40, static_cast<unsigned>(-640), 480), kNone},
      {"zero width", Bmp(40, 0, 480), kNone},
      {"header of 20 bytes", Bmp(20, 640, 480), kNone},
      {"cut in the sides", Bmp(40, 640, 480).substr(0, 24), kNone},
  });
}

TEST(ReadPictureHeader, OtherBytesAreNoPicture) {
  // Short prefixes of the known signatures, an unknown GIF version, other kinds of header, an HTML
  // page and 2000 zero bytes must all read as no picture.
  for (const std::string& bytes :
       {std::string(), std::string("\xFF", 1), std::string("BM"), std::string("GIF89"), std::string("GIF90a" + Le16(3)),
        std::string("II*\0\x08\0\0\0", 8), std::string("<html><body>404 Not Found</body></html>"),
        std::string("\0\0\x01\0\x01\0", 6), std::string(2000, '\0')}) {
    ExpectHeader(ReadPictureHeader(bytes), kNone, bytes);
  }
}

TEST(IsAcceptablePicture, NoSideAbove4096) {
  // 4096 is accepted and 4097 refused on either side; kNone is refused as well.
  const struct {
    PictureHeader header;
    bool acceptable;
  } cases[] = {
      {{PictureFormat::kJpeg, 500, 500}, true},     {{PictureFormat::kPng, 4096, 4096}, true},
      {{PictureFormat::kGif, 1, 4096}, true},       {{PictureFormat::kBmp, 4097, 1}, false},
      {{PictureFormat::kPng, 1, 4097}, false},      {{PictureFormat::kPng, 20000, 20000}, false},
      {{PictureFormat::kPng, 30000, 30000}, false}, {{PictureFormat::kPng, 65535, 65535}, false},
      {{PictureFormat::kNone, 0, 0}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsAcceptablePicture(c.header), c.acceptable) << c.header.width << " x " << c.header.height;
  }
}

// The size must be within the first megabyte; a folder or a missing file has none.
TEST(ReadPictureFileHeader, ReadsTheFirstMegabyteOfARegularFile) {
  const TempDir folder;
  // Each APP1 segment is 2 marker + 2 length + 0xFFFD body = 0x10001 bytes, the largest body a
  // self-counting 16-bit length allows.
  const std::string padding(0xFFFD, 'p');
  std::string nearFrame = kSoi;
  while (nearFrame.size() + 0x10001 < kPictureHeaderBytes - 32) nearFrame += Segment(0xE1, padding);
  // The loop stops before the next segment would reach kPictureHeaderBytes - 32, so near.cv's
  // 19-byte frame ends inside the limit; far.cv adds two more segments, 0x20002 bytes, which push
  // the frame wholly past it.
  WriteFileBytes(folder.File("near.cv"), nearFrame + Frame(0xC0, 64, 48, 3));
  WriteFileBytes(folder.File("far.cv"),
                 nearFrame + Segment(0xE1, padding) + Segment(0xE1, padding) + Frame(0xC0, 64, 48, 3));
  std::filesystem::create_directory(folder.File("folder.cv"));
  ExpectHeader(ReadPictureFileHeader(folder.File("near.cv")), {PictureFormat::kJpeg, 64, 48}, "near");
  ExpectHeader(ReadPictureFileHeader(folder.File("far.cv")), kNone, "far");
  // A folder and a missing file both give kNone rather than an error.
  ExpectHeader(ReadPictureFileHeader(folder.File("folder.cv")), kNone, "folder");
  ExpectHeader(ReadPictureFileHeader(folder.File("missing.cv")), kNone, "missing");
}

}  // namespace
