// The figure loop and the point pick, driven through the headless machine's
// script phase by phase.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/settings.h"
#include "pc98/machine.h"
#include "ui/figure_loop.h"
#include "raster/figures.h"
#include "screen/mouse.h"
#include "tests/raster/dots.h"
#include "tests/support/harness.h"

using namespace raster_test;

namespace {

struct Call {
  int x1, y1, x2, y2;
  bool operator==(const Call&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Call& c) {
  return os << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
}

std::vector<Call> bands, finishes;
ScreenImage picture_before;  // the picture the loop started on

// The band a region capture uses, recorded: asked for once a poll.
Mark record_band(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  bands.push_back({x1, y1, x2, y2});
  return rect_mark(x1, y1, x2, y2, 6);
}

void record_finish(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  finishes.push_back({x1, y1, x2, y2});
}

// Runs the loop on a script over a busy picture. Returns true when the loop
// came back by itself, false when it was still asking for input when the
// script ran out.
bool run_loop(const std::string& script) {
  testing_support::boot_in_process(script);
  bands.clear();
  finishes.clear();
  fill_pattern();
  picture_before = snapshot();
  try {
    figure_loop(record_band, record_finish);
  } catch (const pc98::ScriptUsedUp&) {
    return false;
  }
  return true;
}

// What the loop left on row 1 from column 60 on. Each write covers only its
// own length, so a first-point line written over a band line leaves the
// band line's tail.
std::string coordinates(int column = 60) {
  const std::string row = testing_support::text_row(1);
  return row.size() >= static_cast<size_t>(column) ? row.substr(column - 1) : "";
}

// The bands of the polls in order (each is drawn and at once drawn again:
// the picture checks below show that it never stays).
std::vector<Call> band_pairs() { return bands; }

TEST(FigureLoop, DragFixesOnlyTheStartPoint) {
  const bool returned = run_loop(
      "mouse 10 20 x2\n"
      "mouse 10 20 left\n"
      "mouse 30 40 left x3\n"  // dragging with the button down
      "mouse 50 60 x2\n"       // released: the band follows the pointer
      "mouse 70 80 left\n"     // second click
      "mouse 75 85 left\n"
      "mouse 90 95\n"          // released here
      "mouse 0 0 right\n");
  EXPECT_TRUE(returned);
  // The first poll after the drag ends the release phase; the band starts
  // from the press position, not from where the drag went.
  EXPECT_EQ(band_pairs(), (std::vector<Call>{{10, 20, 50, 60}, {10, 20, 70, 80}}));
  EXPECT_EQ(finishes, (std::vector<Call>{{10, 20, 90, 95}}));
  EXPECT_EQ(coordinates(), "(  0,  0)-( 70, 80)");
}

TEST(FigureLoop, SecondClickUpAndLeftKeepsClickOrder) {
  const bool returned = run_loop(
      "mouse 100 90 left\n"
      "mouse 100 90\n"
      "mouse 60 50\n"
      "mouse 20 10 left\n"
      "mouse 20 10\n"
      "mouse 20 10 right\n");
  EXPECT_TRUE(returned);
  ASSERT_EQ(finishes, (std::vector<Call>{{100, 90, 20, 10}}));
  int16_t x1 = 100, y1 = 90, x2 = 20, y2 = 10;
  order_corners(x1, y1, x2, y2);
  EXPECT_EQ((Call{x1, y1, x2, y2}), (Call{20, 10, 100, 90}));
}

TEST(FigureLoop, SameSpotTwiceGivesEqualPoints) {
  EXPECT_TRUE(run_loop(
      "mouse 33 44 left\nmouse 33 44\nmouse 33 44 left\nmouse 33 44\nmouse 33 44 right\n"));
  EXPECT_EQ(finishes, (std::vector<Call>{{33, 44, 33, 44}}));
}

TEST(FigureLoop, OrderCorners) {
  const int cases[][8] = {
      {10, 20, 30, 40, 10, 20, 30, 40}, {30, 40, 10, 20, 10, 20, 30, 40},
      {30, 20, 10, 40, 10, 20, 30, 40}, {10, 40, 30, 20, 10, 20, 30, 40},
      {5, 5, 5, 5, 5, 5, 5, 5},         {-3, 7, -9, 7, -9, 7, -3, 7},
  };
  for (const auto& c : cases) {
    int16_t x1 = c[0], y1 = c[1], x2 = c[2], y2 = c[3];
    order_corners(x1, y1, x2, y2);
    EXPECT_EQ((Call{x1, y1, x2, y2}), (Call{c[4], c[5], c[6], c[7]}));
  }
}

TEST(FigureLoop, RightButtonDuringTheBandCancelsAndWaitsForRelease) {
  const bool returned = run_loop(
      "mouse 10 10 left\n"
      "mouse 10 10\n"
      "mouse 40 30 x2\n"
      "mouse 40 30 right x3\n"  // cancel; the button stays down for two more polls
      "mouse 45 35\n"           // released: back to a first point
      "mouse 60 61\n"
      "mouse 62 63 right\n");   // leaves the loop
  EXPECT_TRUE(returned);
  EXPECT_TRUE(finishes.empty());
  EXPECT_EQ(band_pairs(), (std::vector<Call>{{10, 10, 40, 30}, {10, 10, 40, 30}, {10, 10, 40, 30}}));
  // Had the loop not waited for the release, it would have left at (40, 30).
  EXPECT_EQ(coordinates(), "( 62, 63)-( 40, 30)");
  EXPECT_EQ(snapshot(), picture_before) << "a cancelled selection left marks on the screen";
}

TEST(FigureLoop, RightButtonHeldWhileTheSecondPointIsReleasedCancels) {
  const bool returned = run_loop(
      "mouse 10 10 left\n"
      "mouse 10 10\n"
      "mouse 50 50 x2\n"
      "mouse 50 50 left\n"
      "mouse 52 52 left right\n"
      "mouse 55 55 right\n"  // left released with the right button down
      "mouse 55 55\n"
      "mouse 0 0 right\n");
  EXPECT_TRUE(returned);
  EXPECT_TRUE(finishes.empty());
  EXPECT_EQ(band_pairs().size(), 3u);
  EXPECT_EQ(snapshot(), picture_before);
}

TEST(FigureLoop, RightButtonClickedWhileALeftButtonIsDownIsNotNoticed) {
  const bool returned = run_loop(
      "mouse 10 10 left\n"
      "mouse 10 10 left right\n"  // during the first release
      "mouse 10 10 left\n"
      "mouse 11 11\n"
      "mouse 30 30 left\n"
      "mouse 31 31 left right\n"  // during the second release
      "mouse 32 32 left\n"
      "mouse 35 35\n"
      "mouse 0 0 right\n");
  EXPECT_TRUE(returned);
  EXPECT_EQ(finishes, (std::vector<Call>{{10, 10, 35, 35}}));
}

TEST(FigureLoop, RightButtonInTheFirstReleaseCancelsWithoutABand) {
  const bool returned = run_loop(
      "mouse 10 10 left\n"
      "mouse 12 12 right\n"  // left up, right down: no band poll at all
      "mouse 12 12\n"
      "mouse 0 0 right\n");
  EXPECT_TRUE(returned);
  EXPECT_TRUE(bands.empty());
  EXPECT_TRUE(finishes.empty());
}

TEST(FigureLoop, RightButtonBeforeAFirstPointLeavesAfterShowingThePosition) {
  struct Case {
    const char* script;
    const char* shown;
  };
  const Case cases[] = {
      {"mouse 1 2 x3\nmouse 5 12 right\nmouse 9 9 left\n", "(  5, 12)-"},
      {"mouse 639 399 left right\nmouse 9 9 left\n", "(639,399)-"},  // both buttons: leaves too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_TRUE(run_loop(c.script));
    EXPECT_TRUE(bands.empty());
    EXPECT_TRUE(finishes.empty());
    EXPECT_EQ(coordinates(), c.shown);
  }
}

TEST(FigureLoop, CoordinateLinesWhileWaiting) {
  // The script runs out in each phase; the line shows what that phase wrote.
  struct Case {
    const char* script;
    const char* shown;
  };
  const Case cases[] = {
      {"mouse 5 12\n", "(  5, 12)-"},
      {"mouse 5 12 left\nmouse 300 200 left\n", "(  5, 12)-"},  // the release phase shows nothing
      {"mouse 5 12 left\nmouse 5 12\nmouse 123 45\n", "(  5, 12)-(123, 45)"},
      {"mouse 5 12 left\nmouse 5 12\nmouse 123 45 left\nmouse 600 300 left\n", "(  5, 12)-(123, 45)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_FALSE(run_loop(c.script));
    EXPECT_EQ(coordinates(), c.shown);
  }
}

TEST(FigureLoop, NewSelectionAfterACancelWithTheLeftButtonDown) {
  // The right button comes up while the left one is down: the new start
  // point is where the pointer is then, not the cancelled one.
  const bool returned = run_loop(
      "mouse 10 10 left\n"
      "mouse 10 10\n"
      "mouse 40 40 right\n"
      "mouse 50 50 left right\n"
      "mouse 70 70 left x2\n"
      "mouse 80 80\n"
      "mouse 90 90 left\n"
      "mouse 90 90\n"
      "mouse 0 0 right\n");
  EXPECT_TRUE(returned);
  EXPECT_EQ(finishes, (std::vector<Call>{{70, 70, 90, 90}}));
}

TEST(FigureLoop, BandsLeaveNothingBehindAroundAFinishedSelection) {
  EXPECT_TRUE(run_loop(
      "mouse 200 150 left\nmouse 200 150\nmouse 250 170 x5\nmouse 20 30 x5\nmouse 20 30 left\n"
      "mouse 20 30\nmouse 0 0 right\n"));
  EXPECT_EQ(band_pairs().size(), 11u);
  EXPECT_EQ(snapshot(), picture_before);
  EXPECT_EQ(finishes, (std::vector<Call>{{200, 150, 20, 30}}));
}

TEST(PointPick, ClickYieldsThePressPosition) {
  testing_support::boot_in_process(
      "mouse 3 4 x2\n"
      "mouse 100 200 left\n"
      "mouse 150 250 left x2\n"
      "mouse 1 2\n"
      "mouse 7 8\n");
  int16_t x = -1, y = -1;
  EXPECT_TRUE(pick_point(&x, &y));
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 200);
  EXPECT_EQ(coordinates(70), "(100,200)");
  // The pick used the polls up to the release and no more.
  int16_t mx, my;
  bool left, right;
  mouse_read(&mx, &my, &left, &right);
  EXPECT_EQ(mx, 7);
  EXPECT_EQ(my, 8);
}

TEST(PointPick, RightButtonRefuses) {
  const char* scripts[] = {"mouse 3 4\nmouse 8 9 right\n", "mouse 8 9 left right\n"};
  for (const char* s : scripts) {
    SCOPED_TRACE(s);
    testing_support::boot_in_process(s);
    int16_t x = -1, y = -1;
    EXPECT_FALSE(pick_point(&x, &y));
    EXPECT_EQ(coordinates(70), "(  8,  9)");
  }
}

}  // namespace
