// The reader's two passes over a file: what counts as a row and as a dot,
// the size limits, and files that are no sprite data at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pc98/screen_file/planes.h"
#include "raster/pixels.h"
#include "sprite/reader_measure_screen.h"
#include "tests/support/harness.h"

using namespace testing_support;

namespace {

struct Measured {
  Measure result;
  int width, height;
};

Measured measure_text(const std::string& text) {
  FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  if (text.empty()) f = std::fopen("/dev/null", "r");
  EXPECT_NE(f, nullptr);
  Measured m{Measure::unreadable, -1, -1};
  if (f) {
    m.result = measure_sprite(f, &m.width, &m.height);
    std::fclose(f);
  }
  return m;
}

std::string repeat_lines(const std::string& line, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line;
  return s;
}

TEST(ReaderMeasure, WhatCountsAsRowsAndDots) {
  struct Case {
    const char* what;
    std::string text;
    int width, height;
  } cases[] = {
      {"writer output, CR LF", "\\sprite{\\A}(2,3)[1zw,1zh]\r\n:B..|\r\n:..B|\r\n\\endsprite\r\n", 3, 2},
      {"writer output, LF", "\\sprite{\\A}(2,3)[1zw,1zh]\n:B..|\n:..B|\n\\endsprite\n", 3, 2},
      {"header numbers are not read", "\\sprite{\\A}(90,90)[1zw,1zh]\n:B|\n\\endsprite\n", 1, 1},
      {"header and end only", "\\sprite{\\A}(5,5)[1zw,1zh]\r\n\\endsprite\r\n", 0, 0},
      {"empty file", "", 0, 0},
      {"blank lines count as rows", ":B|\n\n:B|\n\\endsprite\n\n\n", 1, 5},
      {"spaces before a backslash skip the line", "   \\comment BBBB\n:B|\n", 1, 1},
      {"a backslash later does not", " x\\BB\n", 2, 1},
      {"only B and . take room", ":BxB b.-B|\n", 4, 1},
      {"a bar ends the row", ":BB|BBBB\n", 2, 1},
      {"rows of different lengths", ":B|\n:BBBBB|\n:BB|\n", 5, 3},
      {"no bar and no colon", "B.B\n", 3, 1},
      {"last line without a line end", ":B|\n:BBB", 3, 2},
      {"NULs and binary bytes", std::string(":B\0B\x01\xff\x82\xA0.|\n", 11), 3, 1},
      {"a lone CR is no line end", ":B\rB|\n", 2, 1},
      {"639 x 399", repeat_lines(":" + std::string(639, '.') + "|\r\n", 399), 639, 399},
  };
  for (const Case& c : cases) {
    const Measured m = measure_text(c.text);
    EXPECT_EQ(m.result, Measure::fits) << c.what;
    EXPECT_EQ(m.width, c.width) << c.what;
    EXPECT_EQ(m.height, c.height) << c.what;
  }
}

// Lines are taken in pieces of at most 644 characters: a line of exactly
// 644 is one row, a longer one several, each piece with its own dots.
TEST(ReaderMeasure, LongLinesAreTakenInPieces) {
  struct Case {
    const char* what;
    std::string text;
    int width, height;
  } cases[] = {
      {"644 characters", std::string(600, 'x') + std::string(44, '.') + "\n", 44, 1},
      {"644 characters, CR LF", std::string(600, 'x') + std::string(44, '.') + "\r\n:B|\r\n", 44, 2},
      {"645 characters", std::string(644, 'x') + ".\n", 1, 2},
      {"650, dots across the cut", std::string(640, 'x') + std::string(10, '.') + "\n", 6, 2},
      {"643 and CR LF", std::string(633, 'x') + std::string(10, '.') + "\r\n:B|\r\n", 10, 2},
      {"1288 characters", std::string(1278, 'x') + std::string(10, '.') + "\n:B|\n", 10, 3},
      {"a header of 711 characters", "\\" + std::string(700, 'x') + std::string(10, '.') + "\n", 10, 1},
  };
  for (const Case& c : cases) {
    const Measured m = measure_text(c.text);
    EXPECT_EQ(m.width, c.width) << c.what;
    EXPECT_EQ(m.height, c.height) << c.what;
  }
}

// Skipped lines that fill a file up to `offset`, so that what follows
// starts there.
std::string skipped_up_to(size_t offset) {
  std::string s;
  while (s.size() + 601 <= offset - 2) s += "\\" + std::string(599, 'x') + "\n";
  s += "\\" + std::string(offset - s.size() - 2, 'x') + "\n";
  return s;
}

// The same rules where a line end falls on a boundary of the blocks in
// which the file is read (64 KiB): a full piece whose LF, or CR LF, comes
// first in the next block is one row.
TEST(ReaderMeasure, PiecesAcrossReadBlocks) {
  const size_t block = 65536;
  const std::string piece = std::string(634, 'x') + std::string(10, '.');
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"LF first in the block", skipped_up_to(block - 644) + piece + "\n:B|\n"},
      {"CR LF first", skipped_up_to(block - 644) + piece + "\r\n:B|\n"},
      {"CR last, LF first", skipped_up_to(block - 644) + piece.substr(1) + "\r\n:B|\n"},
      {"643, then CR LF first", skipped_up_to(block - 643) + piece.substr(1) + "\r\n:B|\n"},
  };
  for (const Case& c : cases) {
    const Measured m = measure_text(c.text);
    EXPECT_EQ(m.result, Measure::fits) << c.what;
    EXPECT_EQ(m.width, 10) << c.what;
    EXPECT_EQ(m.height, 2) << c.what;
  }
}

TEST(ReaderMeasure, TooLargePicturesAreRefused) {
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"640 wide", ":" + std::string(640, 'B') + "|\n"},
      {"400 high", repeat_lines(":.|\n", 400)},
      {"65536 rows", repeat_lines(":B|\n", 65536)},
      {"65936 rows", repeat_lines("\n", 65936)},
      {"a million rows", repeat_lines(":B|\n", 1000000)},
  };
  for (const Case& c : cases) {
    const Measured m = measure_text(c.text);
    EXPECT_EQ(m.result, Measure::too_large) << c.what;
  }
}

// The measuring pass stops once the picture is too large: of a 4 MB file
// it has read little more than one block beyond the 400th row, and an
// endless file ends as well.
TEST(ReaderMeasure, MeasuringStopsAtTheLimit) {
  const std::string text = repeat_lines(":B|\n", 1000000);
  FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  ASSERT_NE(f, nullptr);
  int w = 0, h = 0;
  EXPECT_EQ(measure_sprite(f, &w, &h), Measure::too_large);
  EXPECT_LE(std::ftell(f), 400L * 4 + 65536);
  std::fclose(f);

  f = std::fopen("/dev/zero", "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(measure_sprite(f, &w, &h), Measure::too_large);
  std::fclose(f);
}

TEST(ReaderMeasure, AReadErrorIsReported) {
  // Reading a process's memory at address 0 fails.
  FILE* f = std::fopen("/proc/self/mem", "r");
  ASSERT_NE(f, nullptr);
  int w = 0, h = 0;
  EXPECT_EQ(measure_sprite(f, &w, &h), Measure::unreadable);
  std::fclose(f);
}

using Dot = std::pair<int, int>;

std::set<Dot> set_dots() {
  std::set<Dot> dots;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x)
      if (test_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y))) dots.insert({x, y});
  return dots;
}

int colour_at(int x, int y) { return pc98::dot_colour(pc98::gvram_plane(0), x, y); }

class ReaderDraw : public ::testing::Test {
 protected:
  void SetUp() override { boot_in_process(); }
  void draw_text(const std::string& text, int x, int y) {
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    ASSERT_NE(f, nullptr);
    draw_sprite(f, static_cast<int16_t>(x), static_cast<int16_t>(y));
    std::fclose(f);
  }
};

// B dots become colour 15; "." and every other character leave the screen
// alone; blank lines move the following rows down; skipped lines do not.
TEST_F(ReaderDraw, DrawsTheBDotsOnly) {
  set_pixel(11, 10, 6);   // under a "." : stays
  set_pixel(11, 12, 2);   // under a "B" : becomes 15
  draw_text("\\sprite{\\X}(9,9)[1zw,1zh]\r\n"
            ":B.B|BB\r\n"
            "\r\n"
            "  :B b B|\r\n"
            "\\endsprite\r\n"
            ":..B\r\n",
            10, 10);
  EXPECT_EQ(set_dots(), (std::set<Dot>{{10, 10}, {12, 10}, {10, 12}, {11, 12}, {12, 13}}));
  struct { int x, y, colour; } expected[] = {{10, 10, 15}, {11, 10, 6}, {11, 12, 15}, {12, 13, 15}, {10, 11, 0}};
  for (auto e : expected) EXPECT_EQ(colour_at(e.x, e.y), e.colour) << e.x << "," << e.y;
}

// Drawing never goes past the screen, even for a file that is endless or
// grew after it was measured.
TEST_F(ReaderDraw, StopsAtTheScreenEdges) {
  draw_text(":BBBB|\n:BBBB|\n:BBBB|\n", 637, 398);
  EXPECT_EQ(set_dots(), (std::set<Dot>{{637, 398}, {638, 398}, {639, 398}, {637, 399}, {638, 399}, {639, 399}}));
  FILE* f = std::fopen("/dev/zero", "r");
  ASSERT_NE(f, nullptr);
  draw_sprite(f, 0, 0);  // returns: rows below the screen are not read
  std::fclose(f);
}

}  // namespace
