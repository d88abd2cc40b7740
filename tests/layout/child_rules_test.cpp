/*
 * Checks the two per-child rules, decided by window class and style: NeedsFullRedraw says whether
 * a child going from one rectangle to another must be redrawn whole, and MayBeClipped gives a yes
 * or no for a class, a style and a transparency flag. Static controls are covered type by type
 * with the centre-image and ellipsis styles, list boxes by their horizontal scroll state, buttons
 * by type and transparency, and a few other classes by one fixed answer each.
 */
#include "layout/child_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace layout {
namespace {

constexpr uint32_t kCentre = style::kStaticCenterImage;
// Three ellipsis styles, each ORed onto a static type in turn; every row expects all three to give
// the same answers.
constexpr uint32_t kEndEllipsis = 0x4000;
constexpr uint32_t kPathEllipsis = 0x8000;
constexpr uint32_t kWordEllipsis = 0xC000;

// kWider is 20 pixels wider than kOld, kTaller 20 pixels taller, and kMovedOnly keeps the 100 x 50
// size at a new place.
const Rect kOld{10, 10, 110, 60};
const Rect kWider{10, 10, 130, 60};
const Rect kTaller{10, 10, 110, 80};
const Rect kMovedOnly{20, 30, 120, 80};

// One static type: full redraw after a width change, a height change, a height change with
// the centre-image style, a width change with an ellipsis style, a height change with an
// ellipsis style, and one with ellipsis and centre image; then clipping without and with
// the centre-image style.
struct StaticCase {
  uint32_t type;
  bool width, height, heightCentre, widthEllipsis, heightEllipsis, heightEllipsisCentre;
  bool clips, clipsCentre;
};

TEST(ChildRules, StaticControlsByTypeAndStyle) {
  // Across the rows: left, centre and right text redraw whole when wider or when taller with
  // centre image; left without word wrap only with an ellipsis or centre image; the filled
  // rectangles, simple and etched lines never redraw whole but may be clipped; frames always
  // redraw and are never clipped; user item and owner-draw do neither; icon and enhanced metafile
  // stop being clippable with centre image.
  const StaticCase cases[] = {
      {kStaticLeft, 1, 0, 1, 1, 0, 1, 1, 1},
      {kStaticCenter, 1, 0, 1, 1, 0, 1, 1, 1},
      {kStaticRight, 1, 0, 1, 1, 0, 1, 1, 1},
      {kStaticIcon, 1, 1, 1, 1, 1, 1, 1, 0},
      {kStaticBlackRect, 0, 0, 0, 0, 0, 0, 1, 1},
      {kStaticGrayRect, 0, 0, 0, 0, 0, 0, 1, 1},
      {kStaticWhiteRect, 0, 0, 0, 0, 0, 0, 1, 1},
      {kStaticBlackFrame, 1, 1, 1, 1, 1, 1, 0, 0},
      {kStaticGrayFrame, 1, 1, 1, 1, 1, 1, 0, 0},
      {kStaticWhiteFrame, 1, 1, 1, 1, 1, 1, 0, 0},
      {kStaticUserItem, 0, 0, 0, 0, 0, 0, 0, 0},
      {kStaticSimple, 0, 0, 0, 0, 0, 0, 1, 1},
      {kStaticLeftNoWordWrap, 0, 0, 1, 1, 0, 1, 1, 1},
      {kStaticOwnerDraw, 0, 0, 0, 0, 0, 0, 0, 0},
      {kStaticBitmap, 1, 1, 1, 1, 1, 1, 1, 1},
      {kStaticEnhMetafile, 1, 1, 1, 1, 1, 1, 1, 0},
      {kStaticEtchedHorz, 0, 0, 0, 0, 0, 0, 1, 1},
      {kStaticEtchedVert, 0, 0, 0, 0, 0, 0, 1, 1},
      {kStaticEtchedFrame, 1, 1, 1, 1, 1, 1, 0, 0},
  };
  // One row per static type, 19 in all; a dropped row fails here.
  ASSERT_EQ(std::size(cases), 19u);
  for (const StaticCase& c : cases) {
    SCOPED_TRACE("static type " + std::to_string(c.type));
    // An empty scroll state; of the classes tested, only list boxes give answers that depend on
    // it.
    const ScrollState none;
    EXPECT_EQ(NeedsFullRedraw("Static", c.type, kOld, kWider, none), c.width);
    EXPECT_EQ(NeedsFullRedraw("Static", c.type, kOld, kTaller, none), c.height);
    EXPECT_EQ(NeedsFullRedraw("Static", c.type | kCentre, kOld, kTaller, none), c.heightCentre);
    for (const uint32_t ellipsis : {kEndEllipsis, kPathEllipsis, kWordEllipsis}) {
      EXPECT_EQ(NeedsFullRedraw("Static", c.type | ellipsis, kOld, kWider, none), c.widthEllipsis);
      EXPECT_EQ(NeedsFullRedraw("Static", c.type | ellipsis, kOld, kTaller, none), c.heightEllipsis);
      EXPECT_EQ(NeedsFullRedraw("Static", c.type | ellipsis | kCentre, kOld, kTaller, none), c.heightEllipsisCentre);
    }
    // A child that only moves is never redrawn whole, whatever its type.
    EXPECT_FALSE(NeedsFullRedraw("Static", c.type | kCentre, kOld, kMovedOnly, none));
    EXPECT_EQ(MayBeClipped("Static", c.type, false), c.clips);
    EXPECT_EQ(MayBeClipped("Static", c.type | kCentre, false), c.clipsCentre);
  }
}

struct ListBoxCase {
  const char* name;
  Rect to;
  ScrollState horizontal;
  bool redraw;
};

TEST(ChildRules, ListBoxRedrawsWhenGrowingPastItsLastScrollPosition) {
  // Last position = max - (page - 1) = 500 - 100 = 400.
  const ListBoxCase cases[] = {
      {"growth passes the last position", kWider, {true, 500, 101, 381}, true},
      {"growth reaches it exactly", kWider, {true, 500, 101, 380}, false},
      {"scrolled to the start", kWider, {true, 500, 101, 0}, false},
      {"no scroll information", kWider, {false, 500, 101, 399}, false},
      {"nothing to scroll (last position 0)", kWider, {true, 100, 101, 50}, false},
      {"last position 1", kWider, {true, 100, 100, 0}, true},
      {"narrower", {10, 10, 90, 60}, {true, 500, 101, 399}, false},
      {"only taller", kTaller, {true, 500, 101, 399}, false},
  };
  // Each row's state reads as presence, max, page and position, and every widening row grows by
  // 20; the rows agree with a redraw when position plus 20 passes the last position: 381 + 20 =
  // 401 passes 400, 380 + 20 = 400 does not, a last position of 0 never redraws and one of 1 does
  // from position 0.
  for (const ListBoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NeedsFullRedraw("ListBox", 0, kOld, c.to, c.horizontal), c.redraw);
  }
  // The class name is matched without regard to case.
  EXPECT_TRUE(NeedsFullRedraw("listbox", 0, kOld, kWider, {true, 500, 101, 381}));
  EXPECT_TRUE(MayBeClipped("ListBox", 0, false));
}

struct ButtonCase {
  const char* name;
  uint32_t type;
  bool transparent;
  bool clips;
};

TEST(ChildRules, ButtonsByType) {
  const ButtonCase cases[] = {
      {"push button", 0x0, false, true},     {"default push button", 0x1, false, true},
      {"check box", 0x2, false, true},       {"auto check box", 0x3, false, true},
      {"radio button", 0x4, false, true},    {"three-state", 0x5, false, true},
      {"auto three-state", 0x6, false, true}, {"group box", 0x7, false, false},
      {"user button", 0x8, false, true},     {"auto radio button", 0x9, false, true},
      {"owner-drawn", 0xB, false, true},     {"owner-drawn, transparent", 0xB, true, false},
      // Only owner-drawn buttons are asked about the hit test.
      {"push button over a transparent spot", 0x0, true, true},
  };
  // Group boxes are never clipped, nor an owner-drawn button that is transparent at the hit test;
  // no button type is redrawn whole on widening.
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MayBeClipped("Button", c.type | 0x50010000, c.transparent), c.clips);
    EXPECT_FALSE(NeedsFullRedraw("Button", c.type, kOld, kWider, {}));
  }
}

TEST(ChildRules, OtherClasses) {
  // The transparent toolbar style is what keeps a toolbar from being clipped.
  EXPECT_FALSE(MayBeClipped("ToolbarWindow32", style::kToolbarTransparent, false));
  EXPECT_TRUE(MayBeClipped("ToolbarWindow32", 0, false));
  // These classes may be clipped even with transparent set, and are never redrawn whole, even with
  // a growth and scroll state that make a list box redraw.
  for (const char* name : {"Edit", "SysListView32", "SysTabControl32", "ComboBox", "#32770"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(MayBeClipped(name, 0xFFFF, true));
    EXPECT_FALSE(NeedsFullRedraw(name, 0xFFFF, kOld, {0, 0, 300, 300}, {true, 500, 101, 399}));
  }
  // The class decides, not a prefix of it.
  EXPECT_FALSE(NeedsFullRedraw("Statics", kStaticIcon, kOld, kWider, {}));
  // Whole names, with case ignored: "STATIC" matches, "Statics" does not.
  EXPECT_TRUE(NeedsFullRedraw("STATIC", kStaticIcon, kOld, kWider, {}));
}

}  // namespace
}  // namespace layout
