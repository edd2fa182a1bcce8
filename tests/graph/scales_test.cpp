// The ticks and labels of the two charts, dot for dot against the lines
// and the draw_text of the labels expected at their places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/chart_scales.h"
#include "tests/graph/graph_test_util.h"

using namespace graph_test;
using namespace raster_test;

namespace {

class Scales : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::boot_in_process(""); }
  void SetUp() override { fill_planes(0); }
};

ChartArea chart(double x_max, double y_max) { return {kLeft, kTop, kRight, kBottom, x_max, y_max}; }

// The two "0" labels, the x end label, the three y ticks and the y labels,
// which both charts share.
void common_expected(const std::string& x_end, double y_max, const std::string& y_mid, const std::string& y_end) {
  text_at(98, 304, "0");
  text_at(87, 290, "0");
  text_at(385, 304, x_end);
  line15(100, 50, 97, 50);
  line15(100, 175, 97, 175);
  line15(100, 300, 97, 300);
  text_at(y_max > 10 ? 70 : 69, 165, y_mid);
  text_at(y_max > 10 ? 70 : 63, 45, y_end);
}

TEST_F(Scales, ScatterChartTicksAndLabels) {
  struct Case {
    double x_max, y_max;
    const char *x_mid, *x_end, *y_mid, *y_end;
  } cases[] = {
      {8, 100, "4.0", "8.0", "50", "100"},
      {10, 10, "5.0", "10.0", "5.0", "10.0"},  // 10 itself takes one decimal
      {100, 8, "50", "100", "4.0", "8.0"},
      {10.5, 11, " 5", "10", " 6", "11"},  // "%2.0f": 5.25 -> " 5", 10.5 -> "10", 5.5 -> " 6"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x_max " << c.x_max << " y_max " << c.y_max);
    fill_planes(0);
    line15(100, 300, 100, 303);
    line15(250, 300, 250, 303);
    line15(400, 300, 400, 303);
    text_at(240, 304, c.x_mid);
    common_expected(c.x_end, c.y_max, c.y_mid, c.y_end);
    const testing_support::ScreenImage want = snapshot();

    fill_planes(0);
    draw_scatter_scales(chart(c.x_max, c.y_max));
    const Dots wrong = changed(want, snapshot());
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " dots differ, first at (" << wrong.begin()->first << ","
                               << wrong.begin()->second << ")";
  }
}

// The dots of the x ticks' last row, 3 below the frame, right of the
// y origin label.
std::vector<int> tick_columns() {
  const testing_support::ScreenImage p = snapshot();
  std::vector<int> xs;
  for (int x = kLeft; x < 640; ++x)
    if (p.colour(x, kBottom + 3) != 0) xs.push_back(x);
  return xs;
}

TEST_F(Scales, LineGraphTicksFollowTheStep) {
  struct Case {
    double x_step, x_max, y_max;
    std::vector<int> ticks;
    int step_label_x;
    const char *step_label, *x_end, *y_mid, *y_end;
  } cases[] = {
      {1, 10, 100, {100, 130, 160, 190, 220, 250, 280, 310, 340, 370, 400}, 125, "1.0", "10.0", "50", "100"},
      {5, 12, 8, {100, 225, 350}, 220, " 5", "12", "4.0", "8.0"},  // no tick under the end label
      {-1, 10, 100, {}, 65, "-1.0", "10.0", "50", "100"},           // a negative step: no x ticks
      {0, 10, 100, {}, 95, "0.0", "10.0", "50", "100"},             // nor a step of 0
      {0.0001, 10, 100, {}, 95, "0.0", "10.0", "50", "100"},        // nor 100,000 of them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x_step " << c.x_step << " x_max " << c.x_max);
    fill_planes(0);
    draw_line_scales(chart(c.x_max, c.y_max), c.x_step);
    EXPECT_EQ(tick_columns(), c.ticks);
    const testing_support::ScreenImage got = snapshot();

    fill_planes(0);
    for (int x : c.ticks) line15(x, 300, x, 303);
    text_at(c.step_label_x, 304, c.step_label);
    common_expected(c.x_end, c.y_max, c.y_mid, c.y_end);
    const Dots wrong = changed(snapshot(), got);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " dots differ, first at (" << wrong.begin()->first << ","
                               << wrong.begin()->second << ")";
  }
}

}  // namespace
