#pragma once
// The ASINs the catalogue gateway makes for releases that have none of their own: "M" and
// nine upper-case base-36 digits (docs/gateway.md says how they are made). Real ASINs begin
// with "B" or are ISBN-10 numbers, so a made one names no product: a buy link for it searches
// the store for the artist and title instead. Header only: the gateway and the own server
// share it.
#include <string_view>

inline bool IsMadeAsin(std::string_view asin) {
  if (asin.size() != 10 || asin[0] != 'M') return false;
  for (const char c : asin.substr(1)) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}
