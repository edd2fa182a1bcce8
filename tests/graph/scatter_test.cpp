// The scatter chart through the whole program and in-process: the frame,
// the ticks and labels, the dots, the count and the coefficient, and the
// tool's ways out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "graph/graph.h"
#include "pc98/machine.h"
#include "tests/graph/graph_test_util.h"

using namespace graph_test;
using namespace raster_test;
using testing_support::RunResult;
using testing_support::sjis;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

// Pairs and where they fall in the frame (100, 50)-(400, 300) with both
// maxima 100: x 100 + 3 v, y 300 - 2.5 v, truncated toward zero.
const std::vector<std::pair<double, double>> kPairs = {
    {0, 0}, {100, 100}, {50, 20}, {10, 5}, {33.3, 66.6}, {120, 10}, {5000, 5000}, {21862, 40}};
const std::string kData = "0 0\r\n100 100\r\n50 20\r\n10 5\r\n33.3 66.6\r\n120 10\r\n5000 5000\r\n21862 40\r\n";
const std::vector<Dot> kDots = {
    {100, 300},  // (0, 0) on the bottom-left corner
    {400, 50},   // the maxima on the top-right corner
    {250, 250},
    {130, 287},  // 287.5 truncated
    {199, 133},  // (199.9, 133.5)
    {460, 275},  // outside the frame, drawn where it falls
    // (5000, 5000) maps to (15100, -12200): off the screen.
    // (21862, 40) maps to x 65686, beyond 16 bits: dropped, not wrapped
    // round to x 150.
};

void expected_statistics(int left, int bottom, const std::string& count, const std::string& coefficient) {
  text_at(left, bottom + 30, sjis("データ数 " + count + " 個"));
  text_at(left, bottom + 50, sjis("相関係数 " + coefficient));
}

std::string fixed3(double r) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%5.3f", r);
  return buf;
}

// The chart through the headless script: corners clicked bottom right
// first, Enter for the region question, both maxima 100, ticks wanted, and
// the menus left at once (no key is awaited after the chart).
TEST(ScatterChart, WholeChartThroughTheProgram) {
  TempDir dir;
  write_file(dir.file("s.txt"), kData);
  const std::string script =
      start_tool("2", "s.txt") + select(400, 300, 100, 50) + "key ENTER\ntype 100\ntype 100\nkey y\n" + kBackOut;
  const RunResult r = sprite_test::run_in(dir, script, testing_support::ScreenImage());
  EXPECT_EQ(r.status, 0) << r.text;

  testing_support::boot_in_process("");
  fill_planes(0);
  frame15(100, 50, 400, 300);
  scales_of_the_box();
  for (auto [x, y] : kDots) set_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y), 15);
  expected_statistics(100, 300, "  8", fixed3(pearson(kPairs)));
  const Dots wrong = differing(snapshot(), r.screen);
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " dots differ, first at (" << wrong.begin()->first << ","
                             << wrong.begin()->second << ")";
}

class ScatterInProcess : public ::testing::Test {
 protected:
  void run(const std::string& script) {
    testing_support::boot_in_process(script);
    capture_console();
    InDir in(dir_.path());
    graph_scatter();
  }
  TempDir dir_;
};

// A cancelled rectangle, a "no", a maximum of 0 and one that is no number,
// and no ticks: the instruction comes back only after the "no", each bad
// maximum is asked for again, and the chart has frame, dots and texts only.
TEST_F(ScatterInProcess, CancelNoBadMaximaAndNoTicks) {
  write_file(dir_.file("s.txt"), "0 0\n50 100\n100 50\n");
  const std::string cancelled = "mouse 10 10 x2\nmouse 10 10 left\nmouse 60 60 x3\nmouse 60 60 right\nmouse 60 60\n";
  run("type s.txt\n" + cancelled + select(100, 50, 400, 300) + "key n\n" + select(200, 100, 300, 200) +
      "key SPACE\ntype 0\ntype abc\ntype 100\ntype -0\ntype 1e999\ntype 100\nkey n\n");
  const std::string& out = console_output();
  EXPECT_EQ(occurrences(out, sjis("領域を指定して下さい。そこに相関図を描きます。")), 2);
  EXPECT_EQ(occurrences(out, sjis("この領域に相関図を表示しますか？（ｙ／ｎ）")), 2);
  EXPECT_EQ(occurrences(out, "s.txt " + sjis("の横軸データの最大値？==>")), 3);
  EXPECT_EQ(occurrences(out, "s.txt " + sjis("の縦軸データの最大値？==>")), 3);
  const testing_support::ScreenImage got = snapshot();

  fill_planes(0);
  frame15(200, 100, 300, 200);
  set_pixel(200, 200, 15);
  set_pixel(250, 100, 15);
  set_pixel(300, 150, 15);
  expected_statistics(200, 200, "  3", fixed3(pearson({{0, 0}, {50, 100}, {100, 50}})));
  EXPECT_TRUE(changed(snapshot(), got).empty());
  EXPECT_FALSE(pc98::Machine::get().text().cursor_visible);
}

TEST_F(ScatterInProcess, NoCoefficientForEqualValues) {
  write_file(dir_.file("s.txt"), "10 50\n20 50\n30 50\n");
  run("type s.txt\n" + select(100, 50, 400, 300) + "key y\ntype 100\ntype 100\nkey n\n");
  const testing_support::ScreenImage got = snapshot();
  fill_planes(0);
  frame15(100, 50, 400, 300);
  for (int x : {130, 160, 190}) set_pixel(static_cast<int16_t>(x), 175, 15);
  expected_statistics(100, 300, "  3", "  ---");
  EXPECT_TRUE(changed(snapshot(), got).empty());
}

// Two charts in a row, the first name typed with a second word: the first
// chart reads the first word's file, and the second chart asks for its name
// and takes the line typed then, not the word left over.
TEST_F(ScatterInProcess, TheOtherWordsOfAReplyAreNotTheNextChartsName) {
  write_file(dir_.file("s.txt"), "0 0\n50 100\n");
  write_file(dir_.file("t.txt"), "10 10\n");
  write_file(dir_.file("u.txt"), "100 50\n");
  const std::string chart = select(100, 50, 400, 300) + "key y\ntype 100\ntype 100\nkey n\n";
  testing_support::boot_in_process("type s.txt t.txt\n" + chart + "type u.txt\n" + chart);
  capture_console();
  {
    InDir in(dir_.path());
    graph_scatter();
    graph_scatter();
  }
  const std::string& out = console_output();
  EXPECT_EQ(occurrences(out, "s.txt " + sjis("の横軸データの最大値？==>")), 1);
  EXPECT_EQ(occurrences(out, "u.txt " + sjis("の横軸データの最大値？==>")), 1);
  EXPECT_EQ(occurrences(out, "t.txt"), 0) << "the second word reached a prompt";
}

// The count and the coefficient in the title as well as under the frame:
// there they are seen even when the frame lies so low that the texts fall
// off the screen.
TEST_F(ScatterInProcess, TheCountAndTheCoefficientAreInTheTitle) {
  struct Case {
    const char* data;
    int top, bottom;  // the frame, from x 100 to 400
    std::string done;
  };
  const Case cases[] = {
      {"0 0\n50 100\n100 50\n", 50, 300, "n 3 \u00b7 r 0.500"},
      {"1 2\n2 4\n3 6\n", 300, 395, "n 3 \u00b7 r 1.000"},  // the texts at y 425 and 445
      {"0 100\n100 0\n50 50\n", 300, 398, "n 3 \u00b7 r -1.000"},
      {"10 50\n20 50\n30 50\n", 300, 390, "n 3 \u00b7 r ---"},
      {"5 5\n", 50, 300, "n 1 \u00b7 r ---"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.data);
    write_file(dir_.file("s.txt"), k.data);
    run("type s.txt\n" + select(100, k.top, 400, k.bottom) + "key y\ntype 100\ntype 100\nkey n\n");
    EXPECT_EQ(pc98::Machine::get().status().done, k.done);
  }
}

// The right button before a first corner ends the tool with the picture as
// it was and the mouse cursor hidden.
TEST_F(ScatterInProcess, RightButtonBeforeAFirstCorner) {
  write_file(dir_.file("s.txt"), "1 2\n");
  testing_support::boot_in_process("type s.txt\nmouse 5 5\nmouse 5 5 right\nmouse 5 5\n");
  capture_console();
  fill_pattern();
  const testing_support::ScreenImage before = snapshot();
  {
    InDir in(dir_.path());
    graph_scatter();
  }
  EXPECT_TRUE(snapshot() == before);
  EXPECT_FALSE(pc98::Machine::get().mouse().shown);
  EXPECT_EQ(pc98::Machine::get().status().done, "") << "no chart, no figures in the title";
}

// The file goes between the tick question and the first pass: the two
// lines, one key, and the frame and scales stay.
TEST_F(ScatterInProcess, FileGoneBeforeTheDots) {
  write_file(dir_.file("s.txt"), "1 2\n");
  testing_support::boot_in_process("type s.txt\n" + select(100, 50, 400, 300) +
                                   "key y\ntype 100\ntype 100\nkey y\nkey x\n");
  capture_console();
  on_console_write() = [](const std::string& all) {
    if (all.find(sjis("縦・横座標の目盛り値を表示しますか？（ｙ／ｎ）")) != std::string::npos) std::remove("s.txt");
  };
  {
    InDir in(dir_.path());
    graph_scatter();  // returns after the one key: the script is not used up
  }
  const std::string& out = console_output();
  const size_t check = out.find(sjis("ファイルの存在を確かめましょう。"));
  ASSERT_NE(check, std::string::npos);
  EXPECT_NE(out.find(sjis("何かキーを押して下さい。メニューに戻ります。"), check), std::string::npos);
  EXPECT_EQ(out.find(sjis("そんな名前のファイルはありませんよ！！")), std::string::npos);
  const testing_support::ScreenImage got = snapshot();
  fill_planes(0);
  frame15(100, 50, 400, 300);
  scales_of_the_box();
  EXPECT_TRUE(changed(snapshot(), got).empty());
}

// Names that open nothing readable: the three lines and one key, back to
// the graph menu. A name with a directory in it works, and so does a long
// name.
TEST(ScatterChart, MissingFilesAndPaths) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("adir").c_str(), 0755), 0);
  write_file(dir.file("adir/s.txt"), "50 50\n");
  const std::string long_name(25, 'a');
  write_file(dir.file(long_name), "50 50\n");
  const std::string no_such = "そんな名前のファイルはありませんよ！！";
  for (const std::string& name : {std::string("missing.txt"), std::string("adir"), std::string("")}) {
    SCOPED_TRACE("name '" + name + "'");
    const RunResult shown = sprite_test::run_in(dir, start_tool("2", name), testing_support::ScreenImage());
    EXPECT_EQ(shown.status, 3);
    EXPECT_NE(shown.text.find(no_such), std::string::npos) << shown.text;
    EXPECT_NE(shown.text.find("何かキーを押して下さい。メニューに戻ります。"), std::string::npos) << shown.text;
    const RunResult back =
        sprite_test::run_in(dir, start_tool("2", name) + "key SPACE\n" + kBackOut, testing_support::ScreenImage());
    EXPECT_EQ(back.status, 0) << back.text;
    EXPECT_TRUE(back.screen.same_picture(testing_support::ScreenImage()));
  }
  for (const std::string& name : {std::string("adir/s.txt"), long_name}) {
    SCOPED_TRACE("name '" + name + "'");
    const RunResult drawn = sprite_test::run_in(
        dir, start_tool("2", name) + select(100, 50, 400, 300) + "key y\ntype 100\ntype 100\nkey n\n" + kBackOut,
        testing_support::ScreenImage());
    EXPECT_EQ(drawn.status, 0) << drawn.text;
    EXPECT_EQ(drawn.screen.colour(250, 175), 15);
  }
}

}  // namespace
