/*
 * Makes the picture bytes the image server returns. PictureForName reads an ASIN and a size code
 * out of a picture name and answers with a generated cover PNG, or with PlaceholderGif when the
 * album, its cover flag or the name's form does not fit. MakeCoverPng draws a record whose colours
 * follow from a hash of the ASIN and wraps the raw rows with StoredZlib. MakeBlankPng and
 * MakeLyingPng build other PNGs from the same Chunk and Ihdr helpers: one with many rows made by
 * repeating compressed bytes, one whose header claims far more pixels than the file holds.
 */
#include "pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <zlib.h>

namespace standin {

namespace {

// The CRC covers the bytes from `from` to the end. That lets Chunk start it at the chunk type and
// leave out the length field written before it. The table is built once, on first use.
uint32_t Crc32(const std::string& bytes, size_t from) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = from; i < bytes.size(); ++i) c = table[(c ^ static_cast<unsigned char>(bytes[i])) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Appends v most significant byte first, the order that PNG fields and the zlib trailer use.
void Be32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void Chunk(std::string& png, const char* type, const std::string& data) {
  Be32(png, static_cast<uint32_t>(data.size()));
  const size_t start = png.size();
  png += type;
  png += data;
  Be32(png, Crc32(png, start));
}

// A zlib stream of stored (uncompressed) blocks: byte for byte predictable, no library needed.
std::string StoredZlib(const std::string& raw) {
  // Each stored block holds at most 65535 bytes, because its length field has 16 bits. The do loop
  // writes one final empty block even for empty input.
  std::string z = "\x78\x01";
  size_t at = 0;
  do {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    // The first header byte is 1 for the final block and 0 otherwise. LEN and then NLEN, its ones'
    // complement, follow, each low byte first.
    z += static_cast<char>(at + n == raw.size() ? 1 : 0);
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z.append(raw, at, n);
    at += n;
  } while (at < raw.size());
  // The zlib trailer is the Adler-32 of the uncompressed bytes: two running sums modulo 65521,
  // written big-endian.
  uint32_t a = 1, b = 0;
  for (const char c : raw) {
    a = (a + static_cast<unsigned char>(c)) % 65521;
    b = (b + a) % 65521;
  }
  Be32(z, (b << 16) | a);
  return z;
}

struct Rgb {
  double r, g, b;
};

// Each channel takes 7 bits of the hash plus 64, so it stays between 64 and 191.
Rgb Colour(uint32_t h) {
  return {static_cast<double>(64 + (h & 0x7F)), static_cast<double>(64 + ((h >> 8) & 0x7F)),
          static_cast<double>(64 + ((h >> 16) & 0x7F))};
}

}  // namespace

std::string MakeCoverPng(const std::string& asin, int side) {
  uint32_t h = 2166136261u;
  for (const char c : asin) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  // The three colours come from the same hash multiplied by different constants, so an ASIN always
  // gets the same picture.
  const Rgb top = Colour(h), bottom = Colour(h * 2654435761u), label = Colour(h * 40503u + 7);

  // A record on a two-colour ground: grooves around a label in the album's own colours.
  std::string raw;
  // Each row is one filter byte plus three bytes per pixel; side 100 needs 100 times 301, or 30100
  // bytes.
  raw.reserve(static_cast<size_t>(side) * (side * 3 + 1));
  const double centre = (side - 1) / 2.0;
  for (int y = 0; y < side; ++y) {
    raw += '\0';  // filter: none
    for (int x = 0; x < side; ++x) {
      // The distance from the centre is measured in units of the side, so the label, hole and
      // groove radii scale with the picture.
      const double r = std::hypot(x - centre, y - centre) / side;
      const double t = static_cast<double>(y) / side;
      Rgb p{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t};
      // Inside 0.13 lies the label, with a dark hole inside 0.015. From 0.13 to 0.42 the grooves
      // shade as a sine wave between grey levels 18 and 38. Outside that, the vertical blend of
      // the two ground colours shows.
      if (r < 0.13) {
        p = r < 0.015 ? Rgb{20, 20, 20} : label;
      } else if (r < 0.42) {
        const double groove = 28 + 10 * std::sin(r * side * 1.7);
        p = {groove, groove, groove};
      }
      raw += static_cast<char>(static_cast<int>(p.r));
      raw += static_cast<char>(static_cast<int>(p.g));
      raw += static_cast<char>(static_cast<int>(p.b));
    }
  }
  std::string header;
  Be32(header, static_cast<uint32_t>(side));
  Be32(header, static_cast<uint32_t>(side));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace

  std::string png = "\x89PNG\r\n\x1A\n";
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", StoredZlib(raw));
  Chunk(png, "IEND", "");
  return png;
}

namespace {

std::string Ihdr(uint32_t side) {
  std::string ihdr;
  Be32(ihdr, side);
  Be32(ihdr, side);
  return ihdr + std::string("\x08\x02\0\0\0", 5);  // 8-bit RGB, not interlaced
}

// Deflates one row, flushing so that the next starts afresh: every row after the first then
// compresses to the same bytes, and the stream is made by repeating them, not by deflating
// gigabytes.
std::string Deflated(z_stream& z, const std::string& in, int flush) {
  // Space beyond deflateBound is kept for the flush markers, and the string is cut back to the
  // bytes deflate wrote.
  std::string out(deflateBound(&z, static_cast<uLong>(in.size())) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, flush);
  out.resize(out.size() - z.avail_out);
  return out;
}

}  // namespace

std::string MakeBlankPng(int side) {
  // Every byte is zero, meaning filter none and black pixels, so all rows are identical.
  const std::string row(1 + static_cast<size_t>(side) * 3, '\0');  // filter byte, then the pixels
  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  // The first call also emits the zlib header, so only the later rows share the bytes in next.
  const std::string first = Deflated(z, row, Z_FULL_FLUSH);
  const std::string next = Deflated(z, row, Z_FULL_FLUSH);
  std::string tail = Deflated(z, std::string(), Z_FINISH);
  deflateEnd(&z);
  // The tail's checksum covers two rows; the stream's covers them all.
  const uLong rowSum = adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(row.data()),
                               static_cast<uInt>(row.size()));
  uLong sum = rowSum;
  for (int y = 1; y < side; ++y) sum = adler32_combine(sum, rowSum, static_cast<z_off_t>(row.size()));
  // The tail's last four bytes are its Adler-32. They are replaced by the checksum of side rows,
  // built by combining the one-row sum side minus one times.
  tail.resize(tail.size() - 4);
  Be32(tail, static_cast<uint32_t>(sum));

  std::string idat = first;
  // For side rows, the stream is first, then next repeated side minus one times, then the tail.
  idat.reserve(first.size() + next.size() * static_cast<size_t>(side) + tail.size());
  for (int y = 1; y < side; ++y) idat += next;
  idat += tail;
  std::string png = "\x89PNG\r\n\x1A\n";
  Chunk(png, "IHDR", Ihdr(static_cast<uint32_t>(side)));
  Chunk(png, "IDAT", idat);
  Chunk(png, "IEND", "");
  return png;
}

std::string MakeLyingPng() {
  std::string png = "\x89PNG\r\n\x1A\n";
  Chunk(png, "IHDR", Ihdr(65535));
  // The IDAT length makes the file exactly 100 bytes. The signature and IHDR chunk take 33 bytes
  // and each further chunk adds 12 bytes of framing, which leaves 43 zero bytes of data.
  Chunk(png, "IDAT", std::string(100 - png.size() - 12 - 12, '\0'));
  Chunk(png, "IEND", "");
  return png;
}

std::string PlaceholderGif() {
  static const unsigned char kGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                       0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0x04,
                                       0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01,
                                       0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
  return std::string(reinterpret_cast<const char*>(kGif), sizeof kGif);
}

std::string PictureForName(const Catalogue& catalogue, const std::string& name) {
  // ASIN "." store code "." size code ".jpg"
  const size_t dot = name.find('.');
  // The ASIN is everything before the first dot. An unknown ASIN, or an album whose cover flag is
  // off, gets the placeholder.
  const Album* album = dot == std::string::npos ? nullptr : catalogue.Find(name.substr(0, dot));
  if (!album || !album->cover) return PlaceholderGif();
  const std::string rest = name.substr(dot + 1);
  // For "ASIN.01.THUMBZZZ.jpg" the rest is "01.THUMBZZZ.jpg": 15 characters, with a dot after the
  // two-character store code and ".jpg" at the end. The store code itself is not checked, so every
  // store gets the same picture.
  if (rest.size() != 15 || rest[2] != '.' || rest.compare(11, 4, ".jpg") != 0) return PlaceholderGif();
  // The size code is the 8 characters between the store code's dot and ".jpg".
  const std::string size = rest.substr(3, 8);
  if (size == "THUMBZZZ") return MakeCoverPng(album->asin, kSmallSide);
  if (size == "MZZZZZZZ") return MakeCoverPng(album->asin, kMediumSide);
  if (size == "LZZZZZZZ") return MakeCoverPng(album->asin, kLargeSide);
  return PlaceholderGif();
}

}  // namespace standin
