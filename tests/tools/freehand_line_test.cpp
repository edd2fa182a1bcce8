// The free-hand curve and the straight line, driven through the headless
// machine's script over a picture of every colour; what they leave is
// compared with the same picture and the figures drawn by the primitives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "raster/figures.h"
#include "tests/tools/tools_test_util.h"
#include "tools/tools.h"

using namespace tools_test;

namespace {

struct Piece {
  int x1, y1, x2, y2;
};

Planes with_lines(const Planes& from, const std::vector<Piece>& pieces) {
  return drawn_over(from, [&] {
    for (const Piece& p : pieces) line_set(p.x1, p.y1, p.x2, p.y2, 15);
  });
}

struct StrokeCase {
  const char* name;
  const char* script;
  std::vector<Piece> pieces;  // what stays drawn, poll to poll
  bool returns;               // the tool ends within the script
};

TEST(FreeHand, StrokesJoinConsecutivePollsAndTheRightButtonEndsOnlyBetweenStrokes) {
  const StrokeCase cases[] = {
      {"press and release in place: one dot", "mouse 0 0\nmouse 50 60 left\nmouse 50 60\nmouse 0 0 right\n",
       {{50, 60, 50, 60}}, true},
      {"a fast drag: every poll joined to the one before, the release poll too",
       "mouse 0 0\nmouse 10 10 left\nmouse 200 50 left\nmouse 200 50 left\nmouse 30 300 left\nmouse 35 300\n"
       "mouse 0 0 right\n",
       {{10, 10, 200, 50}, {200, 50, 200, 50}, {200, 50, 30, 300}, {30, 300, 35, 300}}, true},
      {"the right button pressed and released during a stroke is not noticed",
       "mouse 0 0\nmouse 10 10 left\nmouse 20 10 left right\nmouse 30 10 left\nmouse 40 20\n"
       "mouse 100 100 left\nmouse 100 105\nmouse 0 0 right\n",
       {{10, 10, 20, 10}, {20, 10, 30, 10}, {30, 10, 40, 20}, {100, 100, 100, 105}}, true},
      {"the right button at the poll that ends a stroke ends the tool after its piece",
       "mouse 0 0\nmouse 10 10 left\nmouse 20 30 right\nmouse 300 300 left\nmouse 300 310\n", {{10, 10, 20, 30}},
       true},
      {"the left button held at entry draws nothing until pressed again",
       "mouse 10 10 left x3\nmouse 50 50 left\nmouse 60 60\nmouse 70 70 left\nmouse 71 70\nmouse 0 0 right\n",
       {{70, 70, 71, 70}}, true},
      {"both buttons held at entry end the tool", "mouse 10 10 left\nmouse 10 10 left right\nmouse 50 50 left\n"
       "mouse 60 60\n", {}, true},
      {"the right button alone ends only the entry wait",
       "mouse 5 5 right\nmouse 20 20 left\nmouse 20 20\nmouse 0 0 right\n", {{20, 20, 20, 20}}, true},
      {"a stroke pushed past the corner ends there: the pointer stays on the screen",
       "mouse 0 0\nmouse 630 395 left\nmouse 700 450\n"
       "mouse 0 0 right\n", {{630, 395, 639, 399}}, true},
  };
  for (const StrokeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun r = run_tool(c.script, tool_freehand);
    EXPECT_EQ(r.returned, c.returns);
    EXPECT_TRUE(r.after == with_lines(r.before, c.pieces));
  }
}

TEST(FreeHand, CoordinatesLagOnePollBehindAndShowOnlyDuringAStroke) {
  // The script runs out in the middle of the stroke, with the text still up.
  run_tool("mouse 0 0\nmouse 300 300\nmouse 10 10 left\nmouse 20 25 left\nmouse 130 135 left\n", tool_freehand);
  EXPECT_EQ(testing_support::text_row(1), std::string(69, ' ') + "( 20, 25)");
  run_tool("mouse 0 0\nmouse 300 300 x5\n", tool_freehand);
  EXPECT_EQ(testing_support::text_dump(), "");
}

// The line tool's figures: the band follows the pointer by XOR and leaves no
// trace; every finished line stays, exactly as line_set draws it.
TEST(StraightLine, LinesAsClickedAndNothingOfTheBand) {
  struct Case {
    const char* name;
    std::string script;
    std::vector<Piece> lines;
  };
  const Case cases[] = {
      {"top left to bottom right", figure(10, 20, 300, 90), {{10, 20, 300, 90}}},
      {"bottom right to top left", figure(300, 90, 10, 20), {{300, 90, 10, 20}}},
      {"bottom to top, steep", figure(40, 390, 45, 3), {{40, 390, 45, 3}}},
      {"both clicks on one point: one pixel", figure(77, 66, 77, 66), {{77, 66, 77, 66}}},
      {"two lines, the second cancelled, a third",
       figure(0, 0, 639, 399) + "mouse 5 5 left\nmouse 5 5\nmouse 100 5\nmouse 100 5 right\nmouse 100 5\n" +
           figure(0, 399, 639, 0),
       {{0, 0, 639, 399}, {0, 399, 639, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun r = run_tool(c.script + kLeave, tool_line);
    EXPECT_TRUE(r.returned);
    EXPECT_TRUE(r.after == with_lines(r.before, c.lines));
  }
}

TEST(StraightLine, TheBandIsAnXorMarkInColour6) {
  const ToolRun r = run_tool("mouse 10 10 left\nmouse 10 10\nmouse 100 10\nmouse 100 10 right\nmouse 0 0\n" +
                             std::string(kLeave),
                         tool_line);
  EXPECT_TRUE(r.returned);
  EXPECT_TRUE(r.after == r.before);
  // The flip log, which the window shows the marks from, saw the band in
  // the red and green planes only.
  const auto& log = pc98::Machine::get().flip_log();
  for (int x = 10; x <= 100; ++x) {
    const int at = 10 * 80 + x / 8;
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
    EXPECT_FALSE(log[at] & bit) << x;
    EXPECT_TRUE(log[pc98::kPlaneBytes + at] & bit) << x;
    EXPECT_TRUE(log[2 * pc98::kPlaneBytes + at] & bit) << x;
    EXPECT_FALSE(log[3 * pc98::kPlaneBytes + at] & bit) << x;
  }
}

}  // namespace
