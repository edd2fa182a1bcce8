// The box frame, filled box, box erase and circle, driven through the
// headless machine's script over a picture of every colour, and their grid
// flag, alone and in the drawing menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app/menus.h"
#include "app/start_up.h"
#include "raster/figures.h"
#include "screen/grid.h"
#include "tests/tools/tools_test_util.h"
#include "tools/tools.h"

using namespace tools_test;
using raster_test::fill_planes;
using raster_test::fill_pattern;

namespace {

// Every dot of the box, outline included, set one by one.
void fill_dot_by_dot(int x1, int y1, int x2, int y2, ColourIndex colour) {
  for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
      set_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y), colour);
}

enum class Box { frame, fill, erase };

const char* name_of(Box b) { return b == Box::frame ? "box frame" : b == Box::fill ? "filled box" : "box erase"; }

// The tool, given the drawing menu's grid (none shown when null).
std::function<void()> box_tool(Box b, Grid* grid = nullptr) {
  return [=] {
    Grid none;
    Grid& g = grid != nullptr ? *grid : none;
    switch (b) {
      case Box::frame: tool_box_frame(); break;
      case Box::fill: tool_box_fill(g); break;
      case Box::erase: tool_box_erase(g); break;
    }
  };
}

// The finished box of corners (x1, y1) and (x2, y2) as the tool must draw it.
void finished_box(Box b, int x1, int y1, int x2, int y2) {
  switch (b) {
    case Box::frame:
      rect_set(static_cast<int16_t>(std::min(x1, x2)), static_cast<int16_t>(std::min(y1, y2)),
               static_cast<int16_t>(std::max(x1, x2)), static_cast<int16_t>(std::max(y1, y2)), 15);
      break;
    case Box::fill: fill_dot_by_dot(x1, y1, x2, y2, 15); break;
    case Box::erase: fill_dot_by_dot(x1, y1, x2, y2, 0); break;
  }
}

TEST(Boxes, AnyClickOrderGivesTheSameBoxOverWhateverWasThere) {
  struct Clicks {
    const char* name;
    int x1, y1, x2, y2;
  };
  const Clicks clicks[] = {
      {"top left to bottom right", 30, 40, 130, 90}, {"bottom right to top left", 130, 90, 30, 40},
      {"top right to bottom left", 130, 40, 30, 90}, {"bottom left to top right", 30, 90, 130, 40},
      {"both clicks on one point", 77, 66, 77, 66},  {"one row", 600, 399, 639, 399},
  };
  for (Box b : {Box::frame, Box::fill, Box::erase}) {
    for (const Clicks& c : clicks) {
      SCOPED_TRACE(testing::Message() << name_of(b) << ", " << c.name);
      const ToolRun r = run_tool(figure(c.x1, c.y1, c.x2, c.y2) + kLeave, box_tool(b));
      EXPECT_TRUE(r.returned);
      EXPECT_TRUE(r.after == drawn_over(r.before, [&] { finished_box(b, c.x1, c.y1, c.x2, c.y2); }));
      if (b == Box::frame) continue;
      // Whatever colour the dots had, all four planes now hold the one colour.
      for (int y = std::min(c.y1, c.y2); y <= std::max(c.y1, c.y2); ++y)
        for (int x = std::min(c.x1, c.x2); x <= std::max(c.x1, c.x2); ++x)
          ASSERT_EQ(r.after.colour(x, y), b == Box::fill ? 15 : 0) << x << "," << y;
    }
  }
}

TEST(Boxes, DraggingBeforeTheSecondReleaseMovesTheSecondCorner) {
  const ToolRun r = run_tool(
      "mouse 100 100 left\nmouse 100 100\nmouse 110 120\nmouse 120 130 left\nmouse 150 160 left\nmouse 160 170\n" +
          std::string(kLeave),
      box_tool(Box::frame));
  EXPECT_TRUE(r.after == drawn_over(r.before, [] { finished_box(Box::frame, 100, 100, 160, 170); }));
}

TEST(Boxes, FillAndEraseTakeTheGridOffAtTheirFirstFinishedFigure) {
  struct Case {
    const char* name;
    bool grid_in;
    std::string script;
    bool grid_out;
    bool grid_stays;          // the grid is still on the screen at the end
    std::vector<int> boxes;   // corners of the finished boxes, four per box
  };
  const std::string cancelled = "mouse 5 5 left\nmouse 5 5\nmouse 300 200\nmouse 300 200 right\nmouse 300 200\n";
  const Case cases[] = {
      {"a finished box", true, figure(30, 40, 130, 90), false, false, {30, 40, 130, 90}},
      {"a cancelled box, then a finished one", true, cancelled + figure(130, 90, 30, 40), false, false,
       {30, 40, 130, 90}},
      {"two finished boxes: the grid is taken off once", true, figure(30, 40, 130, 90) + figure(200, 10, 250, 395),
       false, false, {30, 40, 130, 90, 200, 10, 250, 395}},
      {"only a cancelled box", true, cancelled, true, true, {}},
      {"left without a figure", true, "", true, true, {}},
      {"no grid: none is drawn", false, figure(30, 40, 130, 90), false, false, {30, 40, 130, 90}},
  };
  for (Box b : {Box::fill, Box::erase}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << name_of(b) << ", " << c.name);
      Grid grid;
      const ToolRun r = run_tool(c.script + kLeave, box_tool(b, &grid), [&] {
        fill_pattern();
        if (c.grid_in) grid.show(20);
      });
      EXPECT_TRUE(r.returned);
      EXPECT_EQ(grid.shown(), c.grid_out);
      const Planes expected = drawn_over(r.before, [&] {
        if (c.grid_in && !c.grid_stays) grid_xor(20, kGridColour);
        for (size_t i = 0; i + 3 < c.boxes.size(); i += 4)
          finished_box(b, c.boxes[i], c.boxes[i + 1], c.boxes[i + 2], c.boxes[i + 3]);
      });
      EXPECT_TRUE(r.after == expected);
    }
  }
}

struct CircleCase {
  const char* name;
  std::string script;
  int cx, cy, r;  // r < 0: nothing drawn
};

TEST(Circle, RadiusTruncatedFromTheSquaredDistanceAtTheSecondPress) {
  const CircleCase cases[] = {
      {"s = 2 gives radius 1", figure(100, 100, 101, 101), 100, 100, 1},
      {"s = 8 gives radius 2, not 3", figure(50, 50, 52, 52), 50, 50, 2},
      {"3, 4, 5 upward and left", figure(200, 200, 197, 196), 200, 200, 5},
      {"second click on the centre: radius 0, the centre dot", figure(320, 200, 320, 200), 320, 200, 0},
      {"corner to corner: the largest radius, clipped", figure(0, 0, 639, 399), 0, 0, 753},
      {"near the border: clipped, nothing wraps", figure(5, 395, 60, 395), 5, 395, 55},
      {"dragging before the release keeps the radius of the press",
       "mouse 100 100 left\nmouse 100 100\nmouse 110 100\nmouse 120 100 left\nmouse 150 100 left\nmouse 160 100\n",
       100, 100, 20},
      {"cancelled: nothing", "mouse 100 100 left\nmouse 100 100\nmouse 150 100\nmouse 150 100 right\nmouse 0 0\n",
       0, 0, -1},
  };
  for (const CircleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun r = run_tool(c.script + kLeave, tool_circle);
    EXPECT_TRUE(r.returned);
    const Planes expected = drawn_over(r.before, [&] {
      if (c.r >= 0) circle_set(static_cast<int16_t>(c.cx), static_cast<int16_t>(c.cy), static_cast<int16_t>(c.r), 15);
    });
    EXPECT_TRUE(r.after == expected);
  }
}

TEST(Circle, RadiusShownUnderTheCoordinatesUntilTheNextBandPoll) {
  // The script runs out with the tool still open, the text screen as it was.
  run_tool("mouse 100 100 left\nmouse 100 100\nmouse 103 104\n", tool_circle);
  EXPECT_EQ(text_from(1, 60), "(100,100)-(103,104)");
  EXPECT_EQ(testing_support::text_row(2), std::string(65, ' ') + "Radius =   5");
  run_tool("mouse 100 100 left\nmouse 100 100\nmouse 103 104\nmouse 130 140 left\nmouse 300 300 left\n", tool_circle);
  EXPECT_EQ(text_from(2, 66), "Radius =  50");
  run_tool("mouse 0 0 left\nmouse 0 0\nmouse 639 399\n", tool_circle);
  EXPECT_EQ(text_from(2, 66), "Radius = 753");
}

// Through the drawing menu, on a black screen with the grid at spacing 20.
// Returns the picture as the menu left it, or as the end of the run found it
// when the script was used up in the menu.
Planes run_draw_menu(const std::string& script) {
  testing_support::boot_in_process(script);
  start_up();
  fill_planes(0);
  Planes at_end;
  bool ended = false;
  testing_support::when_script_used_up([&] {
    at_end = raster_test::snapshot();
    ended = true;
  });
  try {
    draw_menu();
  } catch (const pc98::ScriptUsedUp&) {
  }
  return ended ? at_end : raster_test::snapshot();
}

TEST(ToolsInTheDrawMenu, AFilledBoxLeavesTheGridOffUntilTheNextToggle) {
  const std::string fill = "key 8\nkey 4\n" + figure(100, 100, 200, 150) + kLeave;
  const Planes shown = run_draw_menu(fill + "key 8\n");  // still in the menu: the toggle drew the grid again
  const Planes box = drawn_over(shown, [] {
    fill_planes(0);
    fill_dot_by_dot(100, 100, 200, 150, 15);
  });
  EXPECT_TRUE(shown == drawn_over(box, [] { grid_xor(20, kGridColour); }));
  EXPECT_TRUE(run_draw_menu(fill + "key 8\nkey q\n") == box);  // and the menu took it off as it closed
}

TEST(ToolsInTheDrawMenu, WhiteDrawnOverAGridDotTurnsIntoColour2AtTheNextToggle) {
  // (20, 40) is a grid crossing at spacing 20.
  const std::string dot = figure(20, 40, 20, 40);
  const std::pair<const char*, std::string> cases[] = {
      {"1", "mouse 20 40\nmouse 20 40 left\nmouse 20 40\n"}, {"2", dot}, {"3", dot}, {"5", dot}};
  for (const auto& [key, script] : cases) {
    SCOPED_TRACE(testing::Message() << "key " << key);
    const Planes after = run_draw_menu("key 8\nkey " + std::string(key) + "\n" + script + kLeave + "key 8\nkey q\n");
    EXPECT_EQ(after.colour(20, 40), 2);
    EXPECT_EQ(raster_test::lit(after), (raster_test::Dots{{20, 40}}));
  }
}

}  // namespace
