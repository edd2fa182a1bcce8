// The two outline filters on the booted machine: short lines with their
// quirks, a filled rectangle, a second pass, and random pictures against the
// filters' walk done dot by dot with test_pixel and set_pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "imageproc/outline.h"

#include "pc98/screen_file/planes.h"
#include "raster/pixels.h"
#include "tests/imageproc/outline_walk.h"
#include "tests/support/harness.h"

namespace {

using Planes = std::vector<uint8_t>;  // the four planes, byte for byte

Planes planes_now() {
  const uint8_t* p = pc98::gvram_plane(0);
  return Planes(p, p + pc98::kPlaneBytes * pc98::kPlaneCount);
}

void put_planes(const Planes& planes) { std::memcpy(pc98::gvram_plane(0), planes.data(), planes.size()); }

int colour_at(int x, int y) { return pc98::dot_colour(pc98::gvram_plane(0), x, y); }

// The dots whose colour differs between two sets of planes, for messages.
std::string differences(const Planes& got, const Planes& want) {
  std::string out;
  int shown = 0;
  for (int y = 0; y < kScreenH && shown < 10; ++y) {
    for (int x = 0; x < kScreenW && shown < 10; ++x) {
      const int g = pc98::dot_colour(got.data(), x, y), w = pc98::dot_colour(want.data(), x, y);
      if (g != w) {
        out += "(" + std::to_string(x) + "," + std::to_string(y) + ") is " + std::to_string(g) + ", not " +
               std::to_string(w) + "\n";
        ++shown;
      }
    }
  }
  return out;
}

#define EXPECT_PLANES(got, want) EXPECT_TRUE((got) == (want)) << differences((got), (want))

// The filter of one scan direction over the whole screen.
void outline(bool vertical) { vertical ? outline_vertical() : outline_horizontal(); }

class Outline : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::boot_in_process(); }
};

// One short line of dots, given as colours ('.' is 0, else a hex digit),
// placed at `at` along a line of the scan (-1: ending at the line's last
// dot), the rest of the screen black.
struct LineCase {
  const char* what;
  int at;
  const char* before;
  const char* after;
};

const LineCase kLineCases[] = {
    {"a run of one", 7, "F", "F"},
    {"a run of two keeps both dots", 7, "FF", "FF"},
    {"a longer run keeps its ends", 7, "FFFFF", "F...F"},
    {"odd colours count as set, and their ends become 15", 7, "3579BD", "F....F"},
    {"the grid colour 13 counts as set", 7, "DDD", "F.F"},
    {"even colours are cleared", 7, "2468AE", "......"},
    {"the clear dot before a run keeps its colour", 7, "6FFF", "6F.F"},
    {"only the clear dot directly before a run", 7, "46FFF2", ".6F.F."},
    {"alternating dots: every set dot stays, the clear ones keep their colour", 7, "F6FAF2F", "F6FAF2F"},
    {"set dots between runs of clear ones", 7, "2F24F48F8", "2F.4F.8F."},
    {"a run of one from the first dot", 0, "F", "F"},
    {"a run of two from the first dot loses its first dot", 0, "FF", ".F"},
    {"a longer run from the first dot loses its first dot", 0, "FFFF2", "...F."},
    {"a clear first dot before a run keeps its colour", 0, "6FF", "6FF"},
    {"a run ending at the last dot keeps it", -1, "2FFF", "2F.F"},
    {"a run of one at the last dot", -1, "4F", "4F"},
    {"a clear last dot", -1, "F6", "F."},
};

int colour_of(char c) { return c == '.' ? 0 : std::stoi(std::string(1, c), nullptr, 16); }

// Writes the colours along row 123 (vertical filter) or column 321
// (horizontal filter).
void put_line(bool vertical, const LineCase& c, const char* colours) {
  const int n = vertical ? kScreenW : kScreenH;
  const int len = static_cast<int>(std::strlen(colours));
  const int start = c.at < 0 ? n - len : c.at;
  for (int i = 0; i < len; ++i) {
    const int16_t along = static_cast<int16_t>(start + i);
    const ColourIndex colour = static_cast<ColourIndex>(colour_of(colours[i]));
    if (vertical) {
      set_pixel(along, 123, colour);
    } else {
      set_pixel(321, along, colour);
    }
  }
}

TEST_F(Outline, ShortLinesAlongEachScanDirection) {
  for (const bool vertical : {true, false}) {
    for (const LineCase& c : kLineCases) {
      SCOPED_TRACE(std::string(vertical ? "vertical: " : "horizontal: ") + c.what);
      clear_planes();
      put_line(vertical, c, c.after);
      const Planes want = planes_now();
      clear_planes();
      put_line(vertical, c, c.before);
      outline(vertical);
      EXPECT_PLANES(planes_now(), want);
    }
  }
}

TEST_F(Outline, AWholeLineSetKeepsOnlyItsLastDot) {
  clear_planes();
  for (int16_t x = 0; x < kScreenW; ++x) set_pixel(x, 200, 15);
  outline_vertical();
  for (int16_t x = 0; x < kScreenW; ++x) EXPECT_EQ(colour_at(x, 200), x == 639 ? 15 : 0) << x;
  clear_planes();
  for (int16_t y = 0; y < kScreenH; ++y) set_pixel(300, y, 15);
  outline_horizontal();
  for (int16_t y = 0; y < kScreenH; ++y) EXPECT_EQ(colour_at(300, y), y == 399 ? 15 : 0) << y;
}

// A filled white rectangle from (100, 50) to (199, 149): the vertical filter
// leaves its left and right sides, the horizontal one its top and bottom.
TEST_F(Outline, AFilledRectangleKeepsTheSidesAcrossTheScan) {
  for (const bool vertical : {true, false}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    clear_planes();
    for (int16_t y = 50; y <= 149; ++y) {
      for (int16_t x = 100; x <= 199; ++x) {
        const bool side = vertical ? (x == 100 || x == 199) : (y == 50 || y == 149);
        if (side) set_pixel(x, y, 15);
      }
    }
    const Planes want = planes_now();
    clear_planes();
    for (int16_t y = 50; y <= 149; ++y) {
      for (int16_t x = 100; x <= 199; ++x) set_pixel(x, y, 15);
    }
    outline(vertical);
    EXPECT_PLANES(planes_now(), want);
  }
}

// Pictures of all sixteen colours: dots at random, and runs of random
// lengths (up to a few words of dots, so that runs cross the bytes, the words
// and the ends of rows and columns).
Planes random_dots(uint32_t seed) {
  std::mt19937 rng(seed);
  Planes p(pc98::kPlaneBytes * pc98::kPlaneCount);
  for (uint8_t& b : p) b = static_cast<uint8_t>(rng());
  return p;
}

Planes random_runs(uint32_t seed, bool along_rows) {
  std::mt19937 rng(seed);
  put_planes(Planes(pc98::kPlaneBytes * pc98::kPlaneCount, 0));
  const int n = along_rows ? kScreenW : kScreenH;
  const int lines = along_rows ? kScreenH : kScreenW;
  for (int line = 0; line < lines; ++line) {
    int p = 0;
    while (p < n) {
      const int len = 1 + static_cast<int>(rng() % (rng() % 4 == 0 ? 200 : 5));
      const bool set = rng() % 2 == 0;
      for (int i = 0; i < len && p < n; ++i, ++p) {
        // Set dots of odd colours, clear ones of even colours.
        const ColourIndex colour = static_cast<ColourIndex>((rng() & 14) | (set ? 1 : 0));
        if (along_rows) {
          set_pixel(int16_t(p), int16_t(line), colour);
        } else {
          set_pixel(int16_t(line), int16_t(p), colour);
        }
      }
    }
  }
  return planes_now();
}

TEST_F(Outline, RandomPicturesComeOutAsTheDotByDotWalkLeavesThem) {
  for (const bool vertical : {true, false}) {
    const Planes pictures[] = {random_dots(1), random_dots(2), random_runs(3, vertical), random_runs(4, !vertical)};
    for (size_t i = 0; i < std::size(pictures); ++i) {
      SCOPED_TRACE(std::string(vertical ? "vertical" : "horizontal") + ", picture " + std::to_string(i));
      put_planes(pictures[i]);
      if (vertical) {
        outline_reference::walk_vertical();
      } else {
        outline_reference::walk_horizontal();
      }
      const Planes want = planes_now();
      ASSERT_NE(want, pictures[i]);
      put_planes(pictures[i]);
      outline(vertical);
      EXPECT_PLANES(planes_now(), want);
    }
  }
}

// After one pass every run along the scan is one or two dots long and every
// clear dot is black or directly before a run, so a second pass changes
// nothing at all, and in particular no set dot.
TEST_F(Outline, ASecondPassChangesNothing) {
  for (const bool vertical : {true, false}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    put_planes(random_runs(5, vertical));
    outline(vertical);
    const Planes once = planes_now();
    int set = 0;
    for (int i = 0; i < pc98::kPlaneBytes; ++i) set += __builtin_popcount(once[i]);
    ASSERT_GT(set, 1000);
    outline(vertical);
    EXPECT_PLANES(planes_now(), once);
  }
}

}  // namespace
