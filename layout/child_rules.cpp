/*
 * Decides, from a child's class name and style bits, whether a size change calls for a full redraw
 * and whether the parent's background erase may clip around the child. Class names compare without
 * regard to case. Static controls decide by their type in the low five bits, list boxes by their
 * horizontal scroll state, and buttons and toolbars by single style bits. Other classes never get
 * a full redraw and may always be clipped.
 */
#include "layout/child_rules.h"

#include <algorithm>
#include <cctype>

namespace layout {
namespace {

bool IsClass(const std::string& className, const std::string& name) {
  // With both ranges given, std::equal also compares lengths, so a prefix of the name does not
  // match.
  return std::equal(className.begin(), className.end(), name.begin(), name.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

bool StaticNeedsRedraw(uint32_t styleBits, bool widthChanged, bool heightChanged) {
  const uint32_t type = styleBits & style::kStaticTypeMask;
  const bool centreImage = (styleBits & style::kStaticCenterImage) != 0;
  // Any width change counts; a height change counts only with the centre-image bit.
  const bool textRule = widthChanged || (heightChanged && centreImage);
  switch (type) {
    case kStaticLeft:
    case kStaticCenter:
    case kStaticRight:
      return textRule;
    case kStaticIcon:
    case kStaticBlackFrame:
    case kStaticGrayFrame:
    case kStaticWhiteFrame:
    case kStaticBitmap:
    case kStaticEnhMetafile:
    case kStaticEtchedFrame:
      return true;
    case kStaticLeftNoWordWrap:
      if (styleBits & style::kStaticEllipsisMask) return textRule;
      // Without an ellipsis bit, a non-wrapping label needs a redraw only when its height changes
      // and the centre-image bit is set.
      return centreImage && heightChanged;
    default:
      return false;
  }
}

// The text would show a different part once the list is wider than what is scrolled past.
bool ListBoxNeedsRedraw(int growth, const ScrollState& h) {
  if (growth <= 0 || !h.available) return false;
  // last is the highest position that still fills a page: max 99 and page 20 give 80, so growth 10
  // from pos 75 reaches 85 and exceeds it.
  const int last = h.max - (h.page - 1);
  return last >= 1 && h.pos + growth > last;
}

bool StaticMayBeClipped(uint32_t styleBits) {
  switch (styleBits & style::kStaticTypeMask) {
    case kStaticLeft:
    case kStaticCenter:
    case kStaticRight:
    case kStaticBlackRect:
    case kStaticGrayRect:
    case kStaticWhiteRect:
    case kStaticSimple:
    case kStaticLeftNoWordWrap:
    case kStaticBitmap:
    case kStaticEtchedHorz:
    case kStaticEtchedVert:
      return true;
    case kStaticIcon:
    case kStaticEnhMetafile:
      return (styleBits & style::kStaticCenterImage) == 0;
    default:
      return false;
  }
}

}  // namespace

bool NeedsFullRedraw(const std::string& className, uint32_t styleBits, const Rect& from, const Rect& to,
                     const ScrollState& horizontal) {
  const bool widthChanged = from.Width() != to.Width();
  const bool heightChanged = from.Height() != to.Height();
  // A pure move never needs a full redraw, whatever the class.
  if (!widthChanged && !heightChanged) return false;
  if (IsClass(className, "Static")) return StaticNeedsRedraw(styleBits, widthChanged, heightChanged);
  if (IsClass(className, "ListBox")) return ListBoxNeedsRedraw(to.Width() - from.Width(), horizontal);
  return false;
}

bool MayBeClipped(const std::string& className, uint32_t styleBits, bool transparentAtTopLeft) {
  if (IsClass(className, "ToolbarWindow32")) return (styleBits & style::kToolbarTransparent) == 0;
  if (IsClass(className, "Button")) {
    const uint32_t type = styleBits & style::kButtonTypeMask;
    if (type == style::kButtonGroupBox) return false;
    if (type == style::kButtonOwnerDraw) return !transparentAtTopLeft;
    return true;
  }
  if (IsClass(className, "Static")) return StaticMayBeClipped(styleBits);
  return true;
}

}  // namespace layout
