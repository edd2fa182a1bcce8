// zuteku-screen draw and render: sprite data back onto the screen with the
// reader's rules and refusals, and straight to a PNG; with load, sprite and
// save every direction between pictures, the screen and data.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "tests/zuteku_screen/screen_test_util.h"

using namespace testing_support;

using screen_test::read_png;
using screen_test::Rgb;
using screen_test::busy_screen;
using screen_test::png_depth;
using screen_test::PngDepth;

namespace {


// Sprite data of the given rows, as the writer lays it out.
std::string sprite_text(const std::string& macro, const std::vector<std::string>& rows) {
  std::string s = "\\sprite{\\" + macro + "}(" + std::to_string(rows.size()) + "," +
                  std::to_string(rows.empty() ? 0 : rows[0].size()) + ")[1zw,1zh]\r\n";
  for (const std::string& r : rows) s += ":" + r + "|\r\n";
  return s + "\\endsprite\r\n";
}

std::vector<std::string> random_rows(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::string> rows(static_cast<size_t>(h));
  for (auto& r : rows)
    for (int x = 0; x < w; ++x) r += (rng() % 3 == 0) ? 'B' : '.';
  return rows;
}

// The reader's rules on a busy screen: "B" becomes colour 15, "." and
// everything else leave the screen alone, blank lines move rows down,
// backslash lines do not, a "|" ends the row.
TEST(ScreenDraw, TheReadersRulesOnABusyScreen) {
  TempDir dir;
  write_file(dir.file("odd.tex"),
             "\\sprite{\\ODD}(9,9)[1zw,1zh]\r\n"
             ":B.B|BB\r\n"
             "\r\n"
             "  :B b B|\r\n"
             "  \\skipped BBBB\r\n"
             ":..B\r\n"
             "\\endsprite\r\n");
  const ScreenImage before = busy_screen();
  RunResult r = run_zuteku_screen({"draw", "odd.tex", "--at", "100,50"}, before, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  ScreenImage expected = before;
  for (auto [x, y] : {std::pair{100, 50}, {102, 50}, {100, 52}, {101, 52}, {102, 53}}) expected.set(x, y, 15);
  EXPECT_TRUE(r.screen.same_picture(expected));
}

// PNG -> screen -> data -> screen -> PNG, and data -> PNG: the dots arrive
// where they were, through every command, without a window.
TEST(ScreenDraw, EveryDirectionWithoutAWindow) {
  TempDir dir;
  const std::vector<std::string> rows = random_rows(37, 23, 11);
  // The picture as the screen holds it, saved as the PNG to start from.
  ScreenImage start;
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      if (rows[y][x] == 'B') start.set(static_cast<int>(x) + 200, static_cast<int>(y) + 100, 15);
  ASSERT_EQ(run_zuteku_screen({"save", dir.file("start.png")}, start).status, 0);

  RunResult loaded = run_zuteku_screen({"load", dir.file("start.png"), "--light"}, ScreenImage());
  ASSERT_EQ(loaded.status, 0) << loaded.err;
  RunResult data = run_zuteku_screen({"sprite", "200", "100", "236", "122", dir.file("pic.tex")}, loaded.screen);
  ASSERT_EQ(data.status, 0) << data.err;
  EXPECT_EQ(read_file(dir.file("pic.tex")), sprite_text("PIC", rows));

  RunResult drawn = run_zuteku_screen({"draw", dir.file("pic.tex"), "--at", "10,300"}, ScreenImage());
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  ASSERT_EQ(run_zuteku_screen({"save", dir.file("back.png")}, drawn.screen).status, 0);
  const Rgb back = read_png(dir.file("back.png"));
  ASSERT_EQ(back.width, 640);
  int wrong = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int px = x - 10, py = y - 300;
      const bool set = px >= 0 && py >= 0 && px < 37 && py < 23 && rows[static_cast<size_t>(py)][static_cast<size_t>(px)] == 'B';
      wrong += (back.at(x, y) == 0xFFFFFF) != set;
    }
  }
  EXPECT_EQ(wrong, 0);

  RunResult rendered = run_zuteku_screen({"render", dir.file("pic.tex"), dir.file("r.png"), "--scale", "3"}, busy_screen());
  ASSERT_EQ(rendered.status, 0) << rendered.err;
  EXPECT_TRUE(rendered.screen.same_picture(busy_screen())) << "render does not touch the screen";
  // One bit of grey a pixel (PNG's colour type 0), as a page of black and
  // white needs.
  EXPECT_EQ(png_depth(dir.file("r.png")), (PngDepth{1, 0}));
  const Rgb r = read_png(dir.file("r.png"));
  ASSERT_EQ(r.width, 37 * 3);
  ASSERT_EQ(r.height, 23 * 3);
  wrong = 0;
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x)
      wrong += r.at(x, y) != (rows[static_cast<size_t>(y / 3)][static_cast<size_t>(x / 3)] == 'B' ? 0x000000u : 0xFFFFFFu);
  EXPECT_EQ(wrong, 0);
}

// A picture of the largest size the reader takes fits only with its top
// left dot in 0..1 x 0..1; render also takes what the screen cannot, up to
// a full screen turned.
TEST(ScreenDraw, TheLargestPictures) {
  TempDir dir;
  write_file(dir.file("big.tex"), sprite_text("BIG", random_rows(639, 399, 3)));
  write_file(dir.file("wide.tex"), sprite_text("WIDE", random_rows(400, 640, 4)));
  EXPECT_EQ(run_zuteku_screen({"draw", dir.file("big.tex"), "--at", "1,1"}, ScreenImage()).status, 0);
  EXPECT_EQ(run_zuteku_screen({"draw", dir.file("big.tex"), "--at", "2,0"}, ScreenImage()).status, 2);
  EXPECT_EQ(run_zuteku_screen({"draw", dir.file("wide.tex")}, ScreenImage()).status, 2);
  RunResult r = run_zuteku_screen({"render", dir.file("wide.tex"), dir.file("wide.png")}, ScreenImage());
  ASSERT_EQ(r.status, 0) << r.err;
  const Rgb png = read_png(dir.file("wide.png"));
  EXPECT_EQ(png.width, 400);
  EXPECT_EQ(png.height, 640);
}

// render reads a line as one row however long it is, up to the 4096 dots
// it states: the dots after a "|" and the characters that are no dots do
// not count towards them.
TEST(ScreenRender, LongRowsAreOneRowEach) {
  TempDir dir;
  std::vector<std::string> comment_rows = random_rows(3000, 3, 8);
  std::string commented = "\\sprite{\\C}(3,3000)[1zw,1zh]\r\n";
  for (const std::string& r : comment_rows) commented += ":" + r + "|" + std::string(5000, '.') + "B\r\n";
  commented += std::string(6000, ' ') + "\\endsprite\r\n";  // still a line to skip
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> rows;
  } cases[] = {
      {"1000 wide", sprite_text("W", random_rows(1000, 10, 5)), random_rows(1000, 10, 5)},
      {"4096 wide", sprite_text("W", random_rows(4096, 3, 6)), random_rows(4096, 3, 6)},
      {"a long comment after the bar", commented, comment_rows},
      {"far to the right, no line end", std::string(5000, ' ') + "B.B", {"B.B"}},
      // The rules draw's test above goes by: a blank line is a row, a
      // backslash line is none, other characters are no dots.
      {"the reader's rules", "\\sprite{\\ODD}(9,9)[1zw,1zh]\r\n:B.B|BB\r\n\r\n  :B b B|\r\n  \\skipped BBBB\r\n:..B\r\n",
       {"B.B", "...", "BB.", "..B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir.file("p.tex"), c.text);
    RunResult r = run_zuteku_screen({"render", dir.file("p.tex"), dir.file("p.png")}, ScreenImage());
    ASSERT_EQ(r.status, 0) << r.err;
    const Rgb png = read_png(dir.file("p.png"));
    ASSERT_EQ(png.width, static_cast<int>(c.rows[0].size()));
    ASSERT_EQ(png.height, static_cast<int>(c.rows.size()));
    int wrong = 0;
    for (int y = 0; y < png.height; ++y)
      for (int x = 0; x < png.width; ++x)
        wrong += png.at(x, y) != (c.rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == 'B' ? 0x000000u : 0xFFFFFFu);
    EXPECT_EQ(wrong, 0);
  }
  // One dot more than it states, across or down: refused, nothing written.
  write_file(dir.file("old.png"), "old bytes");
  for (const auto& [name, rows] : {std::pair{"4097 wide", random_rows(4097, 2, 7)}, {"4097 high", random_rows(1, 4097, 7)}}) {
    SCOPED_TRACE(name);
    write_file(dir.file("p.tex"), sprite_text("W", rows));
    RunResult r = run_zuteku_screen({"render", dir.file("p.tex"), dir.file("old.png")}, ScreenImage());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("larger than 4096 dots by 4096 rows"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(read_file(dir.file("old.png")), "old bytes");
  }
}

// Refused: status 2, one line on stderr, the screen and the output file
// as they were.
TEST(ScreenDraw, RefusalsTouchNothing) {
  TempDir dir;
  write_file(dir.file("cat.tex"), sprite_text("CAT", {"B..", "..B"}));
  write_file(dir.file("wide.tex"), sprite_text("WIDE", {std::string(640, 'B')}));
  write_file(dir.file("empty.tex"), "\\sprite{\\E}(0,0)[1zw,1zh]\r\n\\endsprite\r\n");
  write_file(dir.file("old.png"), "old bytes");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"draw"}, "which sprite data file"},
      {{"draw", "missing.tex"}, "No such file"},
      {{"draw", "."}, "directory"},
      {{"draw", "cat.tex", "other.tex"}, "one sprite data file"},
      {{"draw", "cat.tex", "--at", "638,0"}, "does not fit at 638,0"},
      {{"draw", "cat.tex", "--at", "0,399"}, "does not fit"},
      {{"draw", "cat.tex", "--at", "-1,0"}, "does not fit"},
      {{"draw", "cat.tex", "--at", "1"}, "--at wants X,Y"},
      {{"draw", "wide.tex"}, "too large"},
      {{"draw", "cat.tex", "--scale", "2"}, "unknown option"},
      {{"render", "cat.tex"}, "render wants FILE.tex OUT.png"},
      {{"render", "cat.tex", "old.png", "--scale", "0"}, "--scale wants"},
      {{"render", "empty.tex", "old.png"}, "no dots"},
      {{"render", "missing.tex", "old.png"}, "No such file"},
      {{"render", "cat.tex", "old.png", "more"}, "one too many"},
      {{"render", "cat.tex", "."}, "cannot write"},
  };
  const ScreenImage before = busy_screen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : "") + " ... " + c.says);
    RunResult r = run_zuteku_screen(c.args, before, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.screen.same_picture(before));
    EXPECT_EQ(read_file(dir.file("old.png")), "old bytes");
  }
}

}  // namespace
