#pragma once
// What a child that does not answer the layout query needs: a full redraw after a size
// change, and whether the parent's background erase may paint around it. Decided by the
// child's window class and style bits.
#include <cstdint>
#include <string>

#include "layout/anchors.h"

namespace layout {

// The style bits the rules read (values of the platform's headers).
namespace style {
inline constexpr uint32_t kStaticTypeMask = 0x001F;
inline constexpr uint32_t kStaticCenterImage = 0x0200;
inline constexpr uint32_t kStaticEllipsisMask = 0xC000;  // end, path or word ellipsis
inline constexpr uint32_t kButtonTypeMask = 0x000F;
inline constexpr uint32_t kButtonGroupBox = 0x0007;
inline constexpr uint32_t kButtonOwnerDraw = 0x000B;
inline constexpr uint32_t kToolbarTransparent = 0x8000;
}  // namespace style

// Static control types (the low five style bits).
enum StaticType : uint32_t {
  kStaticLeft = 0,
  kStaticCenter = 1,
  kStaticRight = 2,
  kStaticIcon = 3,
  kStaticBlackRect = 4,
  kStaticGrayRect = 5,
  kStaticWhiteRect = 6,
  kStaticBlackFrame = 7,
  kStaticGrayFrame = 8,
  kStaticWhiteFrame = 9,
  kStaticUserItem = 10,
  kStaticSimple = 11,
  kStaticLeftNoWordWrap = 12,
  kStaticOwnerDraw = 13,
  kStaticBitmap = 14,
  kStaticEnhMetafile = 15,
  kStaticEtchedHorz = 16,
  kStaticEtchedVert = 17,
  kStaticEtchedFrame = 18,
};

// A list box's horizontal scroll state; `available` false when it has none.
struct ScrollState {
  bool available = false;
  int max = 0;
  int page = 0;
  int pos = 0;
};

// Class names compare as the window manager compares them: without regard to case.
bool NeedsFullRedraw(const std::string& className, uint32_t styleBits, const Rect& from, const Rect& to,
                     const ScrollState& horizontal);

// `transparentAtTopLeft`: an owner-drawn button that lets a hit test at its top-left
// corner through to its parent.
bool MayBeClipped(const std::string& className, uint32_t styleBits, bool transparentAtTopLeft);

}  // namespace layout
