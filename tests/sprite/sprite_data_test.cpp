// The bytes of sprite data for a region, and putting a file on disk whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include <string>
#include <vector>

#include "raster/pixels.h"
#include "sprite/sprite_data_screen.h"
#include "tests/sprite/sprite_test_util.h"
#include "tests/support/harness.h"

using namespace testing_support;
using namespace sprite_test;
using enum SpriteTransform;

namespace {

class SpriteData : public ::testing::Test {
 protected:
  void SetUp() override { boot_in_process(); }
};

// Rows along the screen are written eight marks at a time from the plane
// bytes: on random pictures and regions (any start within a byte, widths
// below and above eight, the right edge) every transform must give the
// marks of its dots read one by one with test_pixel.
TEST_F(SpriteData, EveryTransformMarksEachDotOfRandomRegions) {
  uint32_t s = 2024;
  auto next = [&s](int lo, int hi) {
    s = s * 1103515245u + 12345u;
    return lo + static_cast<int>((s >> 8) % static_cast<uint32_t>(hi - lo + 1));
  };
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x) set_pixel(x, y, static_cast<ColourIndex>(next(0, 15)));
  const SpriteTransform all[] = {as_is, inverted, mirrored, flipped, rotated_cw, rotated_ccw};
  for (int i = 0; i < 120; ++i) {
    int x1 = next(0, 639), x2 = std::min(639, x1 + next(0, i % 4 ? 20 : 700));
    int y1 = next(0, 399), y2 = std::min(399, y1 + next(0, 12));
    if (i % 9 == 0) x2 = 639;
    for (SpriteTransform t : all) {
      SCOPED_TRACE(testing::Message() << x1 << "," << y1 << "-" << x2 << "," << y2 << " transform " << int(t));
      const bool turned = t == rotated_cw || t == rotated_ccw;
      const int rows = turned ? x2 - x1 + 1 : y2 - y1 + 1, cols = turned ? y2 - y1 + 1 : x2 - x1 + 1;
      std::string expected = "\\sprite{\\R}(" + std::to_string(rows) + "," + std::to_string(cols) + ")[1zw,1zh]\r\n";
      for (int r = 0; r < rows; ++r) {
        expected += ':';
        for (int c = 0; c < cols; ++c) {
          int x = x1 + c, y = y1 + r;
          if (t == mirrored) x = x2 - c;
          if (t == flipped) y = y2 - r;
          if (t == rotated_cw) x = x1 + r, y = y2 - c;
          if (t == rotated_ccw) x = x2 - r, y = y1 + c;
          expected += test_pixel(x, y) != (t == inverted) ? 'B' : '.';
        }
        expected += "|\r\n";
      }
      expected += "\\endsprite\r\n";
      ASSERT_EQ(sprite_data("R", x1, y1, x2, y2, t), expected);
    }
  }
}

TEST_F(SpriteData, OneDotRegions) {
  set_pixel(5, 5, 15);
  set_pixel(6, 5, 14);
  for (SpriteTransform t : {as_is, mirrored, flipped, rotated_cw, rotated_ccw}) {
    EXPECT_EQ(sprite_data("D", 5, 5, 5, 5, t), crlf({"\\sprite{\\D}(1,1)[1zw,1zh]", ":B|", "\\endsprite"})) << static_cast<int>(t);
    EXPECT_EQ(sprite_data("D", 6, 5, 6, 5, t), crlf({"\\sprite{\\D}(1,1)[1zw,1zh]", ":.|", "\\endsprite"})) << static_cast<int>(t);
  }
  EXPECT_EQ(sprite_data("D", 5, 5, 5, 5, inverted), crlf({"\\sprite{\\D}(1,1)[1zw,1zh]", ":.|", "\\endsprite"}));
}

// Only the blue plane counts: XOR marks in colour 6 on the region, as the
// selection frame draws them, change nothing in the data.
TEST_F(SpriteData, OnlyTheBluePlaneCounts) {
  for (int x = 0; x < 16; ++x) set_pixel(static_cast<int16_t>(x), 3, static_cast<ColourIndex>(x));
  const std::string before = sprite_data("P", 0, 3, 15, 3, as_is);
  EXPECT_EQ(before, crlf({"\\sprite{\\P}(1,16)[1zw,1zh]", ":.B.B.B.B.B.B.B.B|", "\\endsprite"}));
  for (int x = 0; x < 16; ++x) xor_pixel(static_cast<int16_t>(x), 3, 6);
  EXPECT_EQ(sprite_data("P", 0, 3, 15, 3, as_is), before);
}

// inverted is as_is with every mark exchanged; mirrored of a symmetric
// picture is as_is.
TEST_F(SpriteData, InvertedAndMirroredAgainstAsIs) {
  uint32_t s = 7;
  for (int y = 10; y < 30; ++y) {
    for (int x = 20; x < 50; ++x) {
      s = s * 1103515245 + 12345;
      const bool on = (s >> 16) & 1;
      set_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y), on ? 15 : 0);
      set_pixel(static_cast<int16_t>(99 - x), static_cast<int16_t>(y), on ? 15 : 0);  // mirror image in 50..79
    }
  }
  std::string inverted_text = sprite_data("M", 20, 10, 79, 29, inverted);
  std::string swapped = sprite_data("M", 20, 10, 79, 29, as_is);
  const size_t body = swapped.find("\r\n") + 2;
  for (size_t i = body; i < swapped.size(); ++i) {
    if (swapped[i] == 'B') swapped[i] = '.';
    else if (swapped[i] == '.') swapped[i] = 'B';
  }
  EXPECT_EQ(inverted_text, swapped);
  EXPECT_EQ(sprite_data("M", 20, 10, 79, 29, mirrored), sprite_data("M", 20, 10, 79, 29, as_is));
}

TEST(SpriteTransformNames, AllSixAndNothingElse) {
  const std::pair<const char*, SpriteTransform> names[] = {{"as_is", as_is},           {"inverted", inverted},
                                                           {"mirrored", mirrored},     {"flipped", flipped},
                                                           {"rotated_cw", rotated_cw}, {"rotated_ccw", rotated_ccw}};
  for (const auto& [name, value] : names) {
    SpriteTransform t = as_is;
    EXPECT_TRUE(sprite_transform_by_name(name, &t)) << name;
    EXPECT_EQ(t, value) << name;
  }
  SpriteTransform t = flipped;
  for (const char* bad : {"", "AS_IS", "rotated", "as_is ", "cw"}) EXPECT_FALSE(sprite_transform_by_name(bad, &t)) << bad;
  EXPECT_EQ(t, flipped);
}

}  // namespace
