#pragma once
// The mini window's decisions, apart from its window: what it shows for the current album and
// where it may stand on the screen.
#include <string>

#include "app/window_place.h"

inline constexpr char kMiniName[] = "Corvantis";
inline constexpr char kArtistNotFound[] = "Artist not found";

struct MiniView {
  enum class Label { kShow, kHide, kKeep };
  // The file the picture view loads; empty gives its placeholder.
  std::string picture;
  // The name label's text and whether it is shown, hidden or left as it is.
  std::string label;
  Label visibility = Label::kKeep;
};

// No album: the placeholder under a shown "Artist not found". An album: its medium picture
// when that file holds more than 1000 bytes, with the label hidden; else the placeholder,
// the label left as it was. Smaller files are the catalogue's stand-ins for missing covers.
MiniView ChooseMiniView(bool hasAlbum, const std::string& picturePath);

// Where the window starts: the remembered place when both coordinates are 0 or more, else
// (100, 100).
ScreenPoint MiniStartPosition(int left, int top);
