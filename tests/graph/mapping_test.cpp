// From data values to screen coordinates.
#include <gtest/gtest.h>

#include <cmath>

#include "graph/axis.h"

namespace {

TEST(Mapping, TheCornersOfTheChart) {
  // The frame (100, 50)-(400, 300) with both maxima 80.
  EXPECT_EQ(value_to_x(0, 100, 400, 80), 100.0);
  EXPECT_EQ(value_to_x(80, 100, 400, 80), 400.0);
  EXPECT_EQ(value_to_y(0, 50, 300, 80), 300.0);  // 0 at the bottom
  EXPECT_EQ(value_to_y(80, 50, 300, 80), 50.0);  // the maximum at the top
  EXPECT_EQ(value_to_x(40, 100, 400, 80), 250.0);
  EXPECT_EQ(value_to_y(20, 50, 300, 80), 237.5);
  // A negative maximum mirrors the axis.
  EXPECT_EQ(value_to_x(10, 100, 400, -10), -200.0);
}

TEST(Mapping, TheProductComesBeforeTheQuotient) {
  // 49 * 1 / 49 is exactly 1; 1 / 49 * 49 would be just below it and
  // truncate to 0.
  int16_t c = -1;
  ASSERT_TRUE(to_coordinate(value_to_x(1, 0, 49, 49), &c));
  EXPECT_EQ(c, 1);
  ASSERT_TRUE(to_coordinate(value_to_y(1, 0, 49, 49), &c));
  EXPECT_EQ(c, 48);
}

TEST(Mapping, CoordinatesAreTruncatedTowardZeroAndDroppedBeyond16Bits) {
  struct Case {
    double mapped;
    bool kept;
    int16_t c;
  } cases[] = {
      {-0.5, true, 0},  // on the screen's first column, not outside it
      {-0.99, true, 0},
      {-1.0, true, -1},
      {287.9, true, 287},
      {32767.9, true, 32767},
      {-32768.9, true, -32768},
      {32768.0, false, 0},  // would wrap round to -32768
      {65636.0, false, 0},  // would wrap round to 100, on the screen
      {-32769.0, false, 0},
      {1e300, false, 0},
      {NAN, false, 0},
      {INFINITY, false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mapped);
    int16_t c = 12345;
    EXPECT_EQ(to_coordinate(k.mapped, &c), k.kept);
    if (k.kept) {
      EXPECT_EQ(c, k.c);
    }
  }
  ChartArea area;
  area.left = 0;
  area.right = 1;
  area.top = 0;
  area.bottom = 1;
  int16_t x = 9, y = 9;
  ASSERT_TRUE(point_of(area, -0.5, 1.5, &x, &y));  // both map to -0.5
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_FALSE(point_of(area, 1e6, 0.5, &x, &y));
}

}  // namespace
