/*
 * Splits the page height beyond the base between the Albums page's two lists.
 */
#include "layout/albums_layout.h"

namespace layout {

AlbumsLayout StretchAlbums(const AlbumsBase& base, int pageHeight) {
  const int extra = pageHeight - base.pageHeight;
  const int toTracks = 4 * extra / 5;  // truncated toward zero, as is extra / 5
  AlbumsLayout result{extra, base.tracks, base.albums};
  result.tracks.bottom = base.tracks.top + base.tracks.Height() + toTracks;
  result.albums.top = base.albums.top + toTracks;
  // For extra 7: tracks grow by 5, albums move down 5 and grow by 1, 6 in all.
  result.albums.bottom = result.albums.top + base.albums.Height() + extra / 5;
  return result;
}

}  // namespace layout
