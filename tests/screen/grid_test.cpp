// The grid overlay: which dots showing it flips, and that taking it off puts
// the picture back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "screen/grid.h"
#include "tests/raster/dots.h"
#include "tests/support/harness.h"

using namespace raster_test;

namespace {

class GridOverlay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::boot_in_process(""); }
  void SetUp() override { fill_planes(0); }
};

// A dot belongs to the grid when it is a dot of a horizontal line (a
// multiple of the spacing, or the bottom edge, at a multiple of the dot
// step) or of a vertical line likewise.
bool grid_dot(int spacing, int x, int y) {
  const int step = spacing == 10 ? 2 : 4;
  const bool on_hline = (y % spacing == 0 || y == 399) && x % step == 0;
  const bool on_vline = (x % spacing == 0 || x == 639) && y % step == 0;
  return on_hline || on_vline;
}

TEST_F(GridOverlay, OneCallFlipsEachGridDotOnceInColour13) {
  for (int spacing : {10, 20, 40}) {
    SCOPED_TRACE(testing::Message() << "spacing " << spacing);
    fill_planes(0);
    Grid grid;
    grid.show(spacing);
    const ScreenImage p = snapshot();
    int dots = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x) {
        const int expected = grid_dot(spacing, x, y) ? 13 : 0;
        ASSERT_EQ(p.colour(x, y), expected) << x << "," << y;
        dots += expected != 0;
      }
    EXPECT_GT(dots, 0);
  }
}

TEST_F(GridOverlay, NamedDotsAtSpacing20) {
  Grid grid;
  grid.show(20);
  const ScreenImage p = snapshot();
  struct Case {
    int x, y, colour;
  };
  const Case cases[] = {
      {0, 0, 13},     {20, 40, 13},   {620, 380, 13},  // crossings show like any grid dot
      {4, 20, 13},    {20, 4, 13},                     // dots of a line
      {2, 20, 0},     {20, 2, 0},     {10, 10, 0},     // between dots, between lines
      {4, 399, 13},   {636, 399, 13},                  // the bottom edge line
      {639, 8, 13},   {639, 20, 13},  {639, 396, 13},  // the right edge line
      {639, 399, 0},  {637, 399, 0},  {639, 2, 0},     // odd places: no dot of either edge line
  };
  for (const Case& c : cases) EXPECT_EQ(p.colour(c.x, c.y), c.colour) << c.x << "," << c.y;
}

TEST_F(GridOverlay, EdgeLinesArePresentForEverySpacing) {
  for (int spacing : {10, 20, 40}) {
    SCOPED_TRACE(testing::Message() << "spacing " << spacing);
    const int step = spacing == 10 ? 2 : 4;
    fill_planes(0);
    Grid grid;
    grid.show(spacing);
    const ScreenImage p = snapshot();
    for (int x = 0; x < 640; x += step) ASSERT_EQ(p.colour(x, 399), 13) << x;
    for (int y = 0; y < 400; y += step) ASSERT_EQ(p.colour(639, y), 13) << y;
    EXPECT_EQ(p.colour(step, spacing), 13);
    EXPECT_EQ(p.colour(step / 2, spacing), 0);
    EXPECT_EQ(p.colour(spacing + step, spacing + step), 0);
  }
}

TEST_F(GridOverlay, ToggledTwiceOrGoneTheGridLeavesThePictureAsItWas) {
  for (int spacing : {10, 20, 40}) {
    SCOPED_TRACE(testing::Message() << "spacing " << spacing);
    fill_pattern();
    const ScreenImage before = snapshot();
    {
      Grid grid;
      grid.toggle(spacing);
      EXPECT_TRUE(grid.shown());
      EXPECT_EQ(grid.spacing(), spacing);
      EXPECT_NE(snapshot(), before);
      grid.toggle(spacing);
      EXPECT_FALSE(grid.shown());
      EXPECT_EQ(snapshot(), before);
      grid.show(spacing);
      grid.show(spacing == 10 ? 20 : 10);  // another spacing: the first comes off
      EXPECT_EQ(grid.spacing(), spacing == 10 ? 20 : 10);
    }
    EXPECT_EQ(snapshot(), before) << "the grid went with its owner";
  }
}

TEST_F(GridOverlay, DotsDrawnUnderTheGridChangeWhenItIsRemoved) {
  Grid grid;
  grid.show(20);
  set_pixel(4, 20, 15);
  set_pixel(20, 40, 0);
  set_pixel(2, 20, 15);  // not a grid dot
  grid.hide();
  const ScreenImage p = snapshot();
  EXPECT_EQ(p.colour(4, 20), 2);
  EXPECT_EQ(p.colour(20, 40), 13);
  EXPECT_EQ(p.colour(2, 20), 15);
}

TEST_F(GridOverlay, DottedLines) {
  dotted_hline(7, 6, 3);
  dotted_vline(5, 1, 100);
  Dots expected;
  for (int x = 0; x < 640; x += 3) expected.insert({x, 7});
  for (int y = 0; y < 400; y += 100) expected.insert({5, y});
  EXPECT_EQ(lit(snapshot()), expected);
  EXPECT_EQ(snapshot().colour(639, 7), 6);
  EXPECT_EQ(snapshot().colour(638, 7), 0);
  EXPECT_EQ(snapshot().colour(0, 7), 6);
  EXPECT_EQ(snapshot().colour(5, 300), 1);
}

// The dotted row is drawn a byte at a time; it must flip exactly the dots,
// and record exactly the flips, of one xor_pixel per dot.
TEST_F(GridOverlay, DottedRowMatchesDotByDotForEveryStep) {
  for (int step = 1; step <= 17; ++step) {
    fill_pattern();
    const ScreenImage start = snapshot();
    std::memset(pc98::gvram_flip_log(0), 0, pc98::kPlaneBytes * pc98::kPlaneCount);
    for (int x = 0; x < 640; x += step) xor_pixel(static_cast<int16_t>(x), 33, 11);
    const ScreenImage by_dots = snapshot();
    const std::vector<uint8_t> flips_by_dots(pc98::gvram_flip_log(0),
                                             pc98::gvram_flip_log(0) + pc98::kPlaneBytes * pc98::kPlaneCount);
    restore(start);
    std::memset(pc98::gvram_flip_log(0), 0, pc98::kPlaneBytes * pc98::kPlaneCount);
    dotted_hline(33, 11, static_cast<int16_t>(step));
    EXPECT_TRUE(snapshot() == by_dots) << "step " << step;
    EXPECT_TRUE(std::equal(flips_by_dots.begin(), flips_by_dots.end(), pc98::gvram_flip_log(0)))
        << "step " << step;
  }
}

TEST_F(GridOverlay, NonPositiveSpacingOrStepDrawsNothing) {
  // These never come from the settings; they must not hang or draw.
  Grid grid;
  grid.show(0);
  grid.show(-20);
  EXPECT_FALSE(grid.shown());
  dotted_hline(10, 13, 0);
  dotted_vline(10, 13, -4);
  EXPECT_TRUE(lit(snapshot()).empty());
}

}  // namespace
