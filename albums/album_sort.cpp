/*
 * Orders two albums by one column of the album list, and keeps for each column which direction its
 * next click sorts.
 */
#include "albums/album_sort.h"

#include <cstring>

#include "catalogue/album.h"

namespace {
int Bytes(const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()); }
}  // namespace

int CompareAlbums(const CAlbum* a, const CAlbum* b, int column) {
  // A null album sorts first: a null and a non-null give 0 - 1 = -1, and two nulls are equal.
  if (!a || !b) return (a != nullptr) - (b != nullptr);
  switch (column) {
    case kColumnTitle:
      return Bytes(a->GetProductName(), b->GetProductName());
    case kColumnArtist:
      return Bytes(a->GetArtist(), b->GetArtist());
    case kColumnTracks:
      return (a->GetTrackCount() > b->GetTrackCount()) - (a->GetTrackCount() < b->GetTrackCount());
    case kColumnYear:
      return Bytes(a->GetYear(), b->GetYear());
    default:
      return 0;
  }
}

bool TakeSortDescending(std::uint32_t& sortDescending, int column) {
  // A column outside 0 to 31 has no bit, so it sorts ascending and the bits stay unchanged.
  if (column < 0 || column >= 32) return false;
  const std::uint32_t bit = std::uint32_t{1} << column;
  const bool descending = (sortDescending & bit) == 0;
  sortDescending ^= bit;
  return descending;
}
