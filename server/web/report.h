#pragma once
// The two requests that carry an album: the played-title report and the buy link. Both are
// checked in full before anything is stored or answered.
#include <string>
#include <string_view>

#include "query.h"

namespace own_server {

// Longest title or artist accepted, in bytes as sent.
inline constexpr size_t kMaxTextBytes = 400;

struct Report {
  std::string asin;
  std::string title;   // UTF-8
  std::string artist;  // UTF-8
  bool preview = false;  // the reporting program has a cover picture of the album
};

// The catalogue's album numbers: ten upper-case letters and digits.
bool IsAsin(std::string_view text);

// "title", "asin", "artist" and "preview", each exactly once and nothing else. The program
// sends its texts in its ANSI code page (Windows-1252); they are kept as UTF-8. Returns ""
// or why the request is refused.
std::string ParseReport(const QueryPairs& pairs, Report& report);

// "asin" once, "album" and "artist" at most once (a product page needs only the ASIN; an
// ASIN the catalogue gateway made needs them to search the store), nothing else. The album's
// title goes to buy.title. Returns "" or why the request is refused.
std::string ParseBuy(const QueryPairs& pairs, Report& buy);

}  // namespace own_server
