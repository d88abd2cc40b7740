/*
 * Table tests for KeepInWorkArea, which moves a window's top-left point so the window lies inside
 * a work area, and for CWindowMemory, which receives BeginDrag, EndDrag and Moved calls and hands
 * places to a save callback. Kept replays a list of events into a CWindowMemory whose callback
 * records each place it accepts, and can fail a number of saves first; it returns the saved places
 * in order.
 */
#include "app/window_place.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WindowPlace, KeepsTheWindowInTheWorkAreaOfItsMonitor) {
  struct Case {
    const char* name;
    ScreenPoint at;
    int width, height;
    WorkArea area;
    ScreenPoint expected;
  };
  // The fields act as left, top, right, bottom: a 168-wide window at x 900 is kept at 1024 - 168 =
  // 856, and one 161 high at y 700 is kept at 740 - 161 = 579.
  const WorkArea primary{0, 0, 1024, 740};         // 1024 x 768 less a 28-pixel taskbar
  const WorkArea second{1024, -200, 2304, 824};    // to the right of it, higher up
  // A window larger than the area is pinned at the top-left corner: 1100 x 800 at (50, 50) goes to
  // (0, 0). A 640 x 560 window at y 600 moves up to 740 - 560 = 180.
  const Case cases[] = {
      {"inside", {300, 200}, 168, 161, primary, {300, 200}},
      {"top-left corner", {0, 0}, 168, 161, primary, {0, 0}},
      {"flush with the right edge and the taskbar", {856, 579}, 168, 161, primary, {856, 579}},
      {"partly off the right edge", {900, 200}, 168, 161, primary, {856, 200}},
      {"partly behind the taskbar", {300, 700}, 168, 161, primary, {300, 579}},
      {"above and left of the screen", {-40, -5}, 168, 161, primary, {0, 0}},
      {"far away", {2000, 2000}, 168, 161, primary, {856, 579}},
      {"larger than the area", {50, 50}, 1100, 800, primary, {0, 0}},
      {"inside the second monitor", {1500, -100}, 168, 161, second, {1500, -100}},
      {"left of the second monitor's area", {1000, -150}, 168, 161, second, {1024, -150}},
      {"above the second monitor", {1100, -32000}, 168, 161, second, {1100, -200}},
      {"a main window below its area", {100, 600}, 640, 560, primary, {100, 180}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScreenPoint kept = KeepInWorkArea(c.at, c.width, c.height, c.area);
    EXPECT_EQ(kept.x, c.expected.x);
    EXPECT_EQ(kept.y, c.expected.y);
  }
}

// What a window reports, in order, and the places the memory writes for it.
enum class Event { kDragStart, kDragEnd, kMoved };
struct Step {
  Event event;
  WindowPlace place;
};

// failingSaves is captured by reference, so the first failingSaves callbacks return false without
// recording anything; every later callback records the place and returns true.
std::vector<WindowPlace> Kept(const std::vector<Step>& steps, int failingSaves = 0) {
  std::vector<WindowPlace> kept;
  CWindowMemory memory([&](const WindowPlace& place) {
    if (failingSaves > 0) return --failingSaves, false;
    kept.push_back(place);
    return true;
  });
  for (const Step& step : steps) {
    if (step.event == Event::kDragStart) memory.BeginDrag();
    if (step.event == Event::kDragEnd) memory.EndDrag(step.place);
    if (step.event == Event::kMoved) memory.Moved(step.place);
  }
  return kept;
}

TEST(WindowMemory, SavesADragOnceWhenItEndsAndAnyOtherMoveAtOnce) {
  // taller differs from c only in its third field. minimised and maximised have false as their
  // last field, and no case saves either of them.
  const WindowPlace a{100, 100, 0, true}, b{140, 120, 0, true}, c{180, 150, 0, true}, taller{180, 150, 60, true};
  const WindowPlace minimised{-32000, -32000, 60, false}, maximised{0, 0, 60, false};
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<WindowPlace> kept;
  };
  // A move outside a drag is saved at once, and a drag is saved once, with its end place, at
  // EndDrag. A place with false as its last field is never saved. A place equal to the last saved
  // one is not saved again: b after a minimise, or a after a caption click.
  const Case cases[] = {
      {"a move outside a drag", {{Event::kMoved, b}}, {b}},
      {"a drag through three places",
       {{Event::kDragStart, a}, {Event::kMoved, a}, {Event::kMoved, b}, {Event::kMoved, c}, {Event::kDragEnd, c}},
       {c}},
      {"a drag that sizes the window", {{Event::kDragStart, c}, {Event::kMoved, taller}, {Event::kDragEnd, taller}},
       {taller}},
      {"two drags and a move", {{Event::kDragStart, a}, {Event::kMoved, b}, {Event::kDragEnd, b}, {Event::kMoved, c},
                                {Event::kDragStart, c}, {Event::kMoved, a}, {Event::kDragEnd, a}},
       {b, c, a}},
      {"minimised and restored", {{Event::kMoved, b}, {Event::kMoved, minimised}, {Event::kMoved, b}}, {b}},
      {"maximised, then restored elsewhere", {{Event::kMoved, maximised}, {Event::kMoved, c}}, {c}},
      {"a click on the caption that moved nothing", {{Event::kMoved, a}, {Event::kDragStart, a}, {Event::kDragEnd, a}},
       {a}},
      {"a drag that ends minimised", {{Event::kDragStart, a}, {Event::kMoved, b}, {Event::kDragEnd, minimised}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Kept(c.steps), c.kept);
  }
}

TEST(WindowMemory, APlaceWhoseSaveFailedIsSavedAgainAtTheNextMove) {
  const WindowPlace b{140, 120, 0, true};
  // The first save of b fails, so the second identical move does not count as a repeat, and b is
  // saved then, once.
  EXPECT_EQ(Kept({{Event::kMoved, b}, {Event::kMoved, b}}, 1), std::vector<WindowPlace>{b});
}

}  // namespace
