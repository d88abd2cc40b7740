/*
 * Makes the mini window's choices: which picture and label it shows, and where it starts.
 */
#include "app/mini_view.h"

#include <cstdint>

#include "base/files.h"

namespace {

constexpr std::uint64_t kLargestPlaceholder = 1000;
constexpr ScreenPoint kDefaultPosition{100, 100};

}  // namespace

MiniView ChooseMiniView(bool hasAlbum, const std::string& picturePath) {
  if (!hasAlbum) return {"", kArtistNotFound, MiniView::Label::kShow};
  std::uint64_t size = 0;
  // A missing file fails FileSize and gets the placeholder. Exactly 1000 bytes also counts as a
  // placeholder.
  if (files::FileSize(picturePath, size) && size > kLargestPlaceholder) {
    return {picturePath, kMiniName, MiniView::Label::kHide};
  }
  return {"", kMiniName, MiniView::Label::kKeep};
}

ScreenPoint MiniStartPosition(int left, int top) {
  // (-5, 200) gives (100, 100).
  return left >= 0 && top >= 0 ? ScreenPoint{left, top} : kDefaultPosition;
}
