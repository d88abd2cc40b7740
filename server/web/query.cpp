/*
 * Splits a query on '&' and each pair at its first '=', percent-decoding both parts and keeping
 * their order.
 */
#include "query.h"

namespace own_server {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// '+' becomes a space and "%41" becomes 'A'; a '%' without two hex digits after it fails. Decoded
// bytes may be any value, NUL included.
bool Decode(std::string_view in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '+') {
      out.push_back(' ');
    } else if (in[i] != '%') {
      out.push_back(in[i]);
    } else {
      if (in.size() - i < 3) return false;
      const int high = HexValue(in[i + 1]), low = HexValue(in[i + 2]);
      if (high < 0 || low < 0) return false;
      out.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    }
  }
  return true;
}

}  // namespace

// Empty pairs are skipped ("a=1&&b" gives two pairs). A pair without '=' gets an empty value,
// "a=b=c" gives the value "b=c", and repeated keys are kept. On failure, pairs keeps the pairs
// decoded before it.
bool ParseQuery(std::string_view query, QueryPairs& pairs) {
  pairs.clear();
  size_t at = 0;
  while (at < query.size()) {
    size_t end = query.find('&', at);
    if (end == std::string_view::npos) end = query.size();
    const std::string_view pair = query.substr(at, end - at);
    if (!pair.empty()) {
      const size_t eq = pair.find('=');
      std::string key, value;
      if (!Decode(pair.substr(0, eq), key)) return false;
      if (eq != std::string_view::npos && !Decode(pair.substr(eq + 1), value)) return false;
      pairs.emplace_back(std::move(key), std::move(value));
    }
    at = end + 1;
  }
  return true;
}

std::string_view QueryOf(std::string_view target) {
  const size_t q = target.find('?');
  return q == std::string_view::npos ? std::string_view() : target.substr(q + 1);
}

}  // namespace own_server
