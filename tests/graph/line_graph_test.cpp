// The line graph through the whole program and in-process: frame, ticks,
// labels, first dots, joining lines and circles; the column test; the text
// cursor while the maxima are typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/graph.h"
#include "graph/line_series.h"
#include "pc98/machine.h"
#include "tests/graph/graph_test_util.h"

using namespace graph_test;
using namespace raster_test;
using testing_support::RunResult;
using testing_support::sjis;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

void circle15(int x, int y) { circle_set(static_cast<int16_t>(x), static_cast<int16_t>(y), 2, 15); }

// Series drawn as lines between the given points, a circle on each and a
// dot on the first.
void expected_series(const std::vector<std::vector<Dot>>& series) {
  for (const auto& points : series) {
    set_pixel(static_cast<int16_t>(points[0].first), static_cast<int16_t>(points[0].second), 15);
    for (size_t i = 0; i < points.size(); ++i) {
      if (i > 0) line15(points[i - 1].first, points[i - 1].second, points[i].first, points[i].second);
      circle15(points[i].first, points[i].second);
    }
  }
}

std::string first_difference(const Dots& d) {
  if (d.empty()) return "";
  return std::to_string(d.size()) + " dots differ, first at (" + std::to_string(d.begin()->first) + "," +
         std::to_string(d.begin()->second) + ")";
}

// Three columns whose first line "1 10 20" gives x_step 1 and is a group
// too. Frame (100, 50)-(400, 300), x_max 10, y_max 100: x 100 + 30 v,
// y 300 - 2.5 v.
TEST(LineGraph, WholeGraphThroughTheProgram) {
  TempDir dir;
  write_file(dir.file("l.txt"), "1 10 20\r\n2 30 15\r\n3 20 35\r\n4 45 40\r\n5 38 10\r\n");
  const std::string script =
      start_tool("1", "l.txt") + select(100, 50, 400, 300) + "key y\ntype 10\ntype 100\nkey Y\n" + kBackOut;
  const RunResult r = sprite_test::run_in(dir, script, testing_support::ScreenImage());
  EXPECT_EQ(r.status, 0) << r.text;

  testing_support::boot_in_process("");
  fill_planes(0);
  frame15(100, 50, 400, 300);
  for (int i = 0; i <= 10; ++i) line15(100 + 30 * i, 300, 100 + 30 * i, 303);
  text_at(98, 304, "0");
  text_at(125, 304, "1.0");
  text_at(385, 304, "10.0");
  y_scale_of_the_box();
  expected_series({{{130, 275}, {160, 225}, {190, 250}, {220, 187}, {250, 205}},
                   {{130, 250}, {160, 262}, {190, 212}, {220, 200}, {250, 275}}});
  const Dots wrong = differing(snapshot(), r.screen);
  EXPECT_TRUE(wrong.empty()) << first_difference(wrong);
}

// Files the line graph does not take: the message, one key, the graph menu.
TEST(LineGraph, UnsupportedColumnCounts) {
  TempDir dir;
  const std::string unsupported = "このデータには対応していません。";
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"tab-separated", "1\t2\t3\n4\t5\t6\n"},
      {"an empty first line", "\n1 2\n"},
      {"an empty file", ""},
      {"one column", "5\n6\n"},
      {"six columns", "1 2 3 4 5 6\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(dir.file("d.txt"), c.bytes);
    const RunResult shown = sprite_test::run_in(dir, start_tool("1", "d.txt"), testing_support::ScreenImage());
    EXPECT_EQ(shown.status, 3);
    EXPECT_NE(shown.text.find(unsupported + "\n何かキーを押して下さい。メニューに戻ります。"), std::string::npos)
        << shown.text;
    const RunResult back =
        sprite_test::run_in(dir, start_tool("1", "d.txt") + "key SPACE\n" + kBackOut, testing_support::ScreenImage());
    EXPECT_EQ(back.status, 0) << back.text;
    EXPECT_TRUE(back.screen.same_picture(testing_support::ScreenImage()));
  }
  const RunResult missing = sprite_test::run_in(dir, start_tool("1", "gone.txt"), testing_support::ScreenImage());
  EXPECT_EQ(missing.status, 3);
  EXPECT_NE(missing.text.find("そんな名前のファイルはありませんよ！！"), std::string::npos) << missing.text;
}

// The text cursor is shown while the line graph's maxima are typed and not
// while the scatter chart's are.
TEST(GraphTools, TextCursorAtTheMaxima) {
  TempDir dir;
  write_file(dir.file("d.txt"), "1 2\n");
  InDir in(dir.path());
  struct Case {
    const char* what;
    void (*tool)();
    bool visible;
  } cases[] = {{"line graph", graph_line, true}, {"scatter chart", graph_scatter, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::boot_in_process("type d.txt\n" + select(100, 50, 400, 300) + "key y\n");
    capture_console();
    EXPECT_THROW(c.tool(), pc98::ScriptUsedUp);  // waiting for x_max
    EXPECT_NE(console_output().rfind(sjis("の横軸データの最大値？==>")), std::string::npos);
    EXPECT_EQ(pc98::Machine::get().text().cursor_visible, c.visible);
  }
}

class Drawers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::boot_in_process(""); }
  void SetUp() override { fill_planes(0); }
  TempDir dir_;
};

TEST_F(Drawers, OneGroupAndDroppedPoints) {
  struct Case {
    const char* what;
    int columns;
    std::string bytes;
    std::vector<std::vector<Dot>> series;
    std::vector<Dot> lone;  // points without lines to them
  } cases[] = {
      {"one group: a dot and a circle for each series, no lines", 4, "1 10 20 30\n",
       {{{130, 275}}, {{130, 250}}, {{130, 225}}}, {}},
      {"five columns", 5, "0 0 10 20 30\n10 100 90 80 70\n",
       {{{100, 300}, {400, 50}}, {{100, 275}, {400, 75}}, {{100, 250}, {400, 100}}, {{100, 225}, {400, 125}}}, {}},
      // y 30000 maps to -74700, beyond 16 bits: the point and both lines
      // to it are dropped.
      {"a point beyond 16 bits", 2, "1 10\n2 30000\n3 20\n", {}, {{130, 275}, {190, 250}}},
      // Points outside the frame are joined all the same.
      {"outside the frame", 2, "12 10\n14 10\n", {{{460, 275}, {520, 275}}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(dir_.file("d.txt"), c.bytes);
    fill_planes(0);
    plot_series(c.columns, dir_.file("d.txt").c_str(), 100, 400, 50, 300, 10, 100);
    const testing_support::ScreenImage got = snapshot();
    fill_planes(0);
    expected_series(c.series);
    for (auto [x, y] : c.lone) circle15(x, y);
    if (!c.lone.empty()) set_pixel(static_cast<int16_t>(c.lone[0].first), static_cast<int16_t>(c.lone[0].second), 15);
    const Dots wrong = changed(snapshot(), got);
    EXPECT_TRUE(wrong.empty()) << first_difference(wrong);
  }
}

}  // namespace
