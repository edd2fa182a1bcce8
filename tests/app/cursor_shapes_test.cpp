// The built-in cursor shapes and the two cursor setters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/cursor_shapes.h"
#include "ui/settings.h"
#include "app_test_util.h"
#include "screen/mouse.h"

namespace {

std::string row_of(const char* shape, int r) { return std::string(shape + 16 * r, 16); }

struct ShapeFacts {
  int number;
  int hot_col, hot_row;
  int first_row, last_row;  // the rows that hold set dots, from the first to the last
};

constexpr ShapeFacts kShapes[] = {
    {1, 7, 0, 0, 15}, {2, 8, 0, 0, 31}, {3, 0, 9, 0, 28}, {4, 5, 0, 0, 25}, {5, 1, 0, 0, 28},
    {6, 0, 1, 1, 26}, {7, 0, 9, 1, 26}, {8, 0, 3, 1, 30}, {9, 0, 11, 1, 29},
};

TEST(CursorShapes, EachShapeHasOneHotSpotWhereItBelongsAndDotsOnlyInItsRows) {
  for (const ShapeFacts& f : kShapes) {
    SCOPED_TRACE("shape " + std::to_string(f.number));
    const char* shape = cursor_shapes[f.number - 1];
    ASSERT_EQ(std::strlen(shape), 512u);
    int marks = 0, first = -1, last = -1;
    for (int i = 0; i < 512; ++i) {
      const char c = shape[i];
      ASSERT_TRUE(c == ' ' || c == '@' || c == '+') << "character " << i << " is '" << c << "'";
      if (c == '+') {
        ++marks;
        EXPECT_EQ(i % 16, f.hot_col);
        EXPECT_EQ(i / 16, f.hot_row);
      }
      if (c != ' ') {
        if (first < 0) first = i / 16;
        last = i / 16;
      }
    }
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(first, f.first_row);
    EXPECT_EQ(last, f.last_row);
  }
}

// The start shape, row by row: the set columns of each row.
TEST(CursorShapes, StartShapeIsThePersonDotForDot) {
  using Runs = std::vector<std::pair<int, int>>;
  std::vector<Runs> rows(32);
  rows[1] = rows[2] = rows[3] = {{0, 0}};
  rows[4] = {{0, 1}};
  rows[5] = {{0, 1}, {7, 10}};
  rows[6] = {{1, 2}, {6, 11}};
  rows[7] = {{1, 2}, {6, 6}, {8, 9}, {11, 11}};
  rows[8] = {{2, 3}, {6, 11}};
  rows[9] = {{2, 4}, {8, 9}};
  rows[10] = {{3, 13}};
  rows[11] = {{4, 14}};
  rows[12] = rows[13] = {{6, 11}, {14, 15}};
  rows[14] = {{6, 11}, {15, 15}};
  rows[15] = {{7, 10}, {13, 13}, {15, 15}};
  rows[16] = {{7, 10}, {13, 15}};
  rows[17] = {{7, 10}};
  rows[18] = rows[19] = {{6, 11}};
  for (int r = 20; r <= 25; ++r) rows[r] = {{6, 7}, {10, 11}};
  rows[26] = {{5, 7}, {10, 12}};
  for (int r = 0; r < 32; ++r) {
    std::string expected(16, ' ');
    for (auto [a, b] : rows[r]) {
      for (int c = a; c <= b; ++c) expected[c] = '@';
    }
    if (r == 1) expected[0] = '+';
    EXPECT_EQ(row_of(cursor_shapes[5], r), expected) << "row " << r;
  }
  EXPECT_EQ(row_of(cursor_shapes[5], 5), "@@     @@@@     ");
}

TEST(CursorShapes, SettersIgnoreValuesOutOfRange) {
  app_test::boot();
  set_cursor_shape(2);
  set_cursor_colour(2);
  const std::string before(settings.cursor_shape);
  for (int16_t k : {9, -1, 100}) {
    set_cursor_shape(k);
    EXPECT_EQ(std::string(settings.cursor_shape), before) << "set_cursor_shape(" << k << ")";
  }
  for (int16_t k : {3, -1, 7}) {
    set_cursor_colour(k);
    EXPECT_EQ(settings.cursor_colour, 2) << "set_cursor_colour(" << k << ")";
  }
  set_cursor_colour(0);
  EXPECT_EQ(settings.cursor_colour, 0);
  set_cursor_shape(8);
  EXPECT_EQ(std::string(settings.cursor_shape), std::string(cursor_shapes[8]));
}

// What the settings hold is what the mouse driver gets: the frog's hot spot
// lies at its left edge, nine rows below its top row.
TEST(CursorShapes, InstalledShapeGivesTheDriverItsHotSpotAndDots) {
  app_test::boot();
  set_cursor_shape(2);
  mouse_set_shape(settings.cursor_shape);
  const auto& mouse = pc98::Machine::get().mouse();
  EXPECT_EQ(mouse.hot_col, 0);
  EXPECT_EQ(mouse.hot_row, 9);
  EXPECT_TRUE(mouse.pattern[2 * 9] & 0x80);  // the dot under the hot spot is set

  set_cursor_shape(5);
  EXPECT_EQ(row_of(settings.cursor_shape, 1), "+               ");
  mouse_set_shape(settings.cursor_shape);
  EXPECT_EQ(mouse.hot_col, 0);
  EXPECT_EQ(mouse.hot_row, 1);
  EXPECT_EQ(mouse.pattern[0], 0);     // row 0 is empty
  EXPECT_EQ(mouse.pattern[2], 0x80);  // row 1: column 0 only
  EXPECT_EQ(mouse.pattern[3], 0);
}

}  // namespace
