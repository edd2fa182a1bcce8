// Where the picture lies in the window and which dot the pointer is over.
#include "pc98/window_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowGeometry, ThePictureTakesTheLargestWholeScaleThatFitsCentredOnBlack) {
  struct Case {
    int out_w, out_h;
    bool four_by_three;
    int x, y, w, h;
  } cases[] = {
      {640, 400, false, 0, 0, 640, 400},
      {1280, 800, false, 0, 0, 1280, 800},
      {1279, 800, false, 319, 200, 640, 400},   // one pixel short of 2x: 1x, centred
      {1920, 1080, false, 320, 140, 1280, 800},  // 3x would need 1200 rows: 2x
      {1000, 1000, false, 180, 300, 640, 400},
      {640, 480, true, 0, 0, 640, 480},
      {1280, 800, true, 320, 160, 640, 480},    // 4:3 at 2x needs 960 rows
      {2000, 1500, true, 40, 30, 1920, 1440},
      {320, 200, false, -160, -100, 640, 400},  // never below 1x
  };
  for (const Case& c : cases) {
    const pc98::PictureRect r = pc98::picture_rect(c.out_w, c.out_h, c.four_by_three);
    EXPECT_EQ(r.x, c.x) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(r.y, c.y) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(r.w, c.w) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(r.h, c.h) << c.out_w << "x" << c.out_h;
  }
}

TEST(WindowGeometry, PointerPositionsMapToTheDotUnderThem) {
  struct Case {
    int out_w, out_h;
    bool four_by_three;
    double ox, oy;
    int x, y;
  } cases[] = {
      {640, 400, false, 0, 0, 0, 0},
      {640, 400, false, 639.9, 399.9, 639, 399},
      {1280, 800, false, 1, 1, 0, 0},           // both pixels of a 2x dot
      {1280, 800, false, 2, 3, 1, 1},
      {1280, 800, false, 1279, 799, 639, 399},
      {1279, 800, false, 319, 200, 0, 0},       // the picture's corner in a letterbox
      {1279, 800, false, 318.5, 199.5, -1, -1}, // beside it: outside, for the driver to clamp
      {1279, 800, false, 959, 600, 640, 400},
      {640, 480, true, 0, 479, 0, 399},         // 4:3: 480 rows show 400
      {640, 480, true, 0, 6, 0, 5},
      {640, 480, true, 0, 240, 0, 200},
  };
  for (const Case& c : cases) {
    const pc98::PictureRect r = pc98::picture_rect(c.out_w, c.out_h, c.four_by_three);
    int x = 0, y = 0;
    pc98::output_to_dot(r, c.ox, c.oy, x, y);
    EXPECT_EQ(x, c.x) << c.ox << "," << c.oy << " in " << c.out_w << "x" << c.out_h;
    EXPECT_EQ(y, c.y) << c.ox << "," << c.oy << " in " << c.out_w << "x" << c.out_h;
  }
}

TEST(WindowGeometry, TheScaleForTheDesktopIsAWholeNumberOfAtLeastOne) {
  EXPECT_EQ(pc98::fit_scale(1920, 1040, false), 2);
  EXPECT_EQ(pc98::fit_scale(2560, 1400, false), 3);
  EXPECT_EQ(pc98::fit_scale(2560, 1400, true), 2);
  EXPECT_EQ(pc98::fit_scale(800, 300, false), 1);
}

}  // namespace
