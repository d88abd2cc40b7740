#pragma once
// The image servers' side of the stand-in: a cover picture generated from each album's ASIN,
// and the tiny placeholder GIF the real servers sent for albums without a cover.
#include <string>

#include "catalogue.h"

namespace standin {

// Sides of the three picture sizes; a large cover is an uncompressed PNG of about 1 MB.
inline constexpr int kSmallSide = 60;
inline constexpr int kMediumSide = 130;
inline constexpr int kLargeSide = 600;

// The picture for a file name of the image servers ("B0CV010001.01.MZZZZZZZ.jpg"): the
// album's cover, or the placeholder for an album without one, an unknown ASIN or a name that
// is not a picture name.
std::string PictureForName(const Catalogue& catalogue, const std::string& name);

// A PNG (whatever the name's extension: picture readers go by content) of side x side pixels.
std::string MakeCoverPng(const std::string& asin, int side);
// A black RGB PNG of side x side pixels, its rows of zeros deflated to about a thousandth:
// a few MB for 30,000 pixels a side, which a decoder would make 3.6 GB.
std::string MakeBlankPng(int side);
// A PNG whose header claims 65,535 pixels a side, in 100 bytes.
std::string MakeLyingPng();
// 43 bytes: one transparent pixel.
std::string PlaceholderGif();

}  // namespace standin
