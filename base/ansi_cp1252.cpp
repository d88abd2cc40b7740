// Portable build: the ANSI code page is Windows-1252, as it is for the program under the
// test locale, so native tests see the same bytes the program does.
#include "base/text.h"

namespace text {
namespace {

// 0x80-0x9F; the five unassigned positions map to the C1 control of the same value,
// as Windows does.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t WideFromByte(unsigned char c) { return c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c; }

char ByteFromWide(char16_t w) {
  if (w < 0x80 || (w >= 0xA0 && w <= 0xFF)) return static_cast<char>(w);
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == w) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

std::string AnsiFromWide(std::u16string_view wide) {
  std::string out;
  out.reserve(wide.size());
  // As on Windows, each half of a surrogate pair becomes its own '?'.
  for (char16_t w : wide) out.push_back(ByteFromWide(w));
  return out;
}

std::u16string WideFromAnsi(std::string_view ansi) {
  std::u16string out;
  out.reserve(ansi.size());
  for (char c : ansi) out.push_back(WideFromByte(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace text
