#pragma once
// How the Albums page follows its height: the track list takes four fifths of the height
// beyond the page's base layout, the album list below it one fifth. The base is the page as
// laid out when it was created, in that font's pixels, so a stored extra height stays the
// same from one start to the next.
#include "layout/anchors.h"

namespace layout {

struct AlbumsBase {
  int pageHeight = 0;
  Rect tracks;  // in the page's client coordinates
  Rect albums;
};

struct AlbumsLayout {
  int extraHeight;
  Rect tracks;
  Rect albums;
};

AlbumsLayout StretchAlbums(const AlbumsBase& base, int pageHeight);

}  // namespace layout
