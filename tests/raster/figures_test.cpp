// Lines, rectangles and circles: the exact dots each figure visits, in set
// mode and in XOR mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "pc98/screen_file/planes.h"
#include "raster/figures.h"
#include "raster/plot.h"
#include "tests/raster/dots.h"
#include "tests/support/harness.h"

using namespace raster_test;

namespace {

class Figures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::boot_in_process(""); }
  void SetUp() override { fill_planes(0); }
};

Dots diagonal(int n, int x0, int sx) {
  Dots d;
  for (int i = 0; i < n; ++i) d.insert({x0 + sx * i, i});
  return d;
}

Dots row(int y, int x_from, int x_to) {
  Dots d;
  for (int x = x_from; x <= x_to; ++x) d.insert({x, y});
  return d;
}

struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
  Dots dots;  // on-screen dots of the line
};

std::vector<LineCase> line_cases() {
  return {
      {"single point", 5, 5, 5, 5, {{5, 5}}},
      {"shallow falling", 0, 0, 10, 5,
       {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 4}, {9, 4}, {10, 5}}},
      {"shallow rising", 0, 5, 10, 0,
       {{0, 5}, {1, 5}, {2, 4}, {3, 4}, {4, 3}, {5, 3}, {6, 2}, {7, 2}, {8, 1}, {9, 1}, {10, 0}}},
      {"shallow, odd length", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {"steep, odd length", 0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      {"steep", 0, 0, 2, 6, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}}},
      {"steep leaning left", 2, 0, 0, 6, {{2, 0}, {2, 1}, {1, 2}, {1, 3}, {1, 4}, {0, 5}, {0, 6}}},
      {"diagonal down right", 0, 0, 5, 5, diagonal(6, 0, 1)},
      {"diagonal down left", 5, 0, 0, 5, diagonal(6, 5, -1)},
      {"horizontal", 3, 7, 9, 7, row(7, 3, 9)},
      {"vertical partly above the screen", 3, -5, 3, 2, {{3, 0}, {3, 1}, {3, 2}}},
      {"across the screen and beyond", -10, 100, 700, 100, row(100, 0, 639)},
      {"the widest line", -32768, 5, 32767, 5, row(5, 0, 639)},
      {"bottom right corner", 639, 399, 645, 405, {{639, 399}}},
      {"wholly off the screen", -50, -20, -5, -1, {}},
  };
}

TEST_F(Figures, LinesVisitTheirDotsOnceInBothDirections) {
  for (const LineCase& c : line_cases()) {
    SCOPED_TRACE(c.name);
    for (int dir = 0; dir < 2; ++dir) {
      const int16_t ax = dir ? c.x2 : c.x1, ay = dir ? c.y2 : c.y1;
      const int16_t bx = dir ? c.x1 : c.x2, by = dir ? c.y1 : c.y2;

      fill_planes(0);
      line_set(ax, ay, bx, by, 15);
      EXPECT_EQ(lit(snapshot()), c.dots) << "line_set, direction " << dir;

      fill_pattern();
      const ScreenImage before = snapshot();
      line_xor(ax, ay, bx, by, 6);
      const ScreenImage after = snapshot();
      EXPECT_EQ(changed(before, after), c.dots) << "line_xor, direction " << dir;
      for (auto [x, y] : c.dots) ASSERT_EQ(after.colour(x, y), before.colour(x, y) ^ 6);
    }
  }
}

TEST_F(Figures, XorLineIsRemovedByTheReversedCall) {
  fill_pattern();
  const ScreenImage before = snapshot();
  for (const LineCase& c : line_cases()) {
    SCOPED_TRACE(c.name);
    line_xor(c.x1, c.y1, c.x2, c.y2, 6);
    line_xor(c.x2, c.y2, c.x1, c.y1, 6);
    ASSERT_EQ(snapshot(), before);
  }
}

TEST_F(Figures, LongLineHasOneDotPerStepOfTheMajorAxis) {
  // A line of arbitrary slope: max(dx, dy) + 1 dots, one in every column.
  line_set(17, 300, 600, 9, 15);
  const Dots d = lit(snapshot());
  ASSERT_EQ(d.size(), 584u);
  EXPECT_TRUE(d.count({17, 300}));
  EXPECT_TRUE(d.count({600, 9}));
  std::set<int> columns;
  for (auto [x, y] : d) columns.insert(x);
  EXPECT_EQ(columns.size(), 584u);
}

Dots frame_sides(int x1, int y1, int x2, int y2) {
  Dots d;
  for (int x = x1 + 1; x < x2; ++x) d.insert({x, y1}), d.insert({x, y2});
  for (int y = y1 + 1; y < y2; ++y) d.insert({x1, y}), d.insert({x2, y});
  return d;
}

TEST_F(Figures, RectanglesInAnyCornerOrder) {
  Dots outline = frame_sides(10, 10, 20, 20);
  ASSERT_EQ(outline.size(), 36u);
  const Dots sides = outline;
  outline.insert({{10, 10}, {20, 10}, {10, 20}, {20, 20}});

  const int orders[4][4] = {{10, 10, 20, 20}, {20, 20, 10, 10}, {20, 10, 10, 20}, {10, 20, 20, 10}};
  for (const auto& o : orders) {
    SCOPED_TRACE(testing::Message() << o[0] << "," << o[1] << " " << o[2] << "," << o[3]);
    fill_planes(0);
    rect_set(o[0], o[1], o[2], o[3], 15);
    EXPECT_EQ(lit(snapshot()), outline);

    fill_pattern();
    const ScreenImage before = snapshot();
    rect_xor(o[0], o[1], o[2], o[3], 6);
    EXPECT_EQ(changed(before, snapshot()), sides);
    rect_xor(o[0], o[1], o[2], o[3], 6);
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(Figures, DegenerateXorRectangles) {
  struct Case {
    int x1, y1, x2, y2;
    Dots dots;
  };
  const Case cases[] = {
      {5, 10, 5, 20, {{5, 10}, {5, 20}}},    // x1 = x2: only the two ends
      {5, 20, 5, 10, {{5, 10}, {5, 20}}},
      {3, 7, 9, 7, {{3, 7}, {9, 7}}},        // y1 = y2 likewise
      {5, 10, 5, 10, {}},                    // a single point: nothing
      {30, 30, 31, 31, {}},                  // 2 x 2: all four are corners
      {30, 30, 32, 31, {{31, 30}, {31, 31}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    fill_pattern();
    const ScreenImage before = snapshot();
    rect_xor(c.x1, c.y1, c.x2, c.y2, 6);
    EXPECT_EQ(changed(before, snapshot()), c.dots);
  }
}

TEST_F(Figures, FullScreenFrameKeepsItsCornersAndRestores) {
  fill_pattern();
  const ScreenImage before = snapshot();
  rect_xor(0, 0, 639, 399, 6);
  const Dots d = changed(before, snapshot());
  EXPECT_EQ(d, frame_sides(0, 0, 639, 399));
  rect_xor(639, 399, 0, 0, 6);
  EXPECT_EQ(snapshot(), before);
}

Dots around(int cx, int cy, std::initializer_list<Dot> rel) {
  Dots d;
  for (auto [x, y] : rel) d.insert({cx + x, cy + y});
  return d;
}

TEST_F(Figures, SmallCirclesAndTheirDoubleVisits) {
  const int cx = 100, cy = 50;
  struct Case {
    int r;
    Dots set_dots;  // what circle_set draws
    Dots xor_dots;  // what circle_xor flips
  };
  const Dots knight = around(cx, cy, {{2, 1}, {2, -1}, {-2, 1}, {-2, -1}, {1, 2}, {1, -2}, {-1, 2}, {-1, -2}});
  Dots r2 = knight;
  r2.merge(around(cx, cy, {{2, 0}, {-2, 0}, {0, 2}, {0, -2}}));
  const Dots r3_once = around(cx, cy, {{3, 1}, {3, -1}, {-3, 1}, {-3, -1}, {1, 3}, {1, -3}, {-1, 3}, {-1, -3}});
  Dots r3 = r3_once;
  r3.merge(around(cx, cy, {{3, 0}, {-3, 0}, {0, 3}, {0, -3}, {2, 2}, {2, -2}, {-2, 2}, {-2, -2}}));
  const Case cases[] = {
      {0, {{cx, cy}}, {}},
      {1, around(cx, cy, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}), {}},
      {2, r2, knight},
      {3, r3, r3_once},  // the diagonal points (2, 2) are visited twice too
      {-1, {}, {}},
      {-100, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "radius " << c.r);
    fill_planes(0);
    circle_set(cx, cy, c.r, 15);
    EXPECT_EQ(lit(snapshot()), c.set_dots);

    fill_pattern();
    const ScreenImage before = snapshot();
    circle_xor(cx, cy, c.r, 6);
    EXPECT_EQ(changed(before, snapshot()), c.xor_dots);
  }
}

TEST_F(Figures, LargeCircleIsSymmetricAndRemovedByASecondCall) {
  fill_planes(0);
  circle_set(320, 200, 190, 15);
  const Dots d = lit(snapshot());
  ASSERT_FALSE(d.empty());
  for (auto [x, y] : d) {
    const int dx = x - 320, dy = y - 200;
    ASSERT_TRUE(d.count({320 - dx, 200 + dy}) && d.count({320 + dx, 200 - dy}) && d.count({320 + dy, 200 + dx}))
        << x << "," << y;
    const int dist2 = dx * dx + dy * dy;
    ASSERT_GE(dist2, 189 * 189);
    ASSERT_LE(dist2, 191 * 191);
  }
  EXPECT_TRUE(d.count({510, 200}) && d.count({130, 200}) && d.count({320, 10}) && d.count({320, 390}));

  fill_pattern();
  const ScreenImage before = snapshot();
  circle_xor(320, 200, 200, 6);
  EXPECT_NE(snapshot(), before);
  circle_xor(320, 200, 200, 6);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Figures, CirclesOffTheEdgeNeverWrapOntoTheScreen) {
  // Centres far outside: the sums cx +- r must not wrap round into 0..639.
  const int cases[][3] = {{-32768, 0, 32767}, {-32768, -32768, 32767}, {32767, 32767, 32767}, {-32768, 399, 32767}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c[0] << "," << c[1] << " r " << c[2]);
    fill_planes(0);
    circle_set(c[0], c[1], c[2], 15);
    EXPECT_TRUE(lit(snapshot()).empty());
  }
  // A circle that does cross the screen shows only its visible dots.
  fill_planes(0);
  circle_set(-10, 200, 20, 15);
  const Dots d = lit(snapshot());
  EXPECT_FALSE(d.empty());
  for (auto [x, y] : d) EXPECT_LE(x, 10);
}

// The filled box writes whole plane bytes; it must change exactly the planes
// that set_pixel on every dot of the box would, clipped at every edge, with
// the corners in any order.
TEST_F(Figures, FilledBoxEqualsDotByDotSetPixel) {
  struct Box {
    int x1, y1, x2, y2, colour;
  };
  std::vector<Box> boxes = {
      {0, 0, 639, 399, 15},      {3, 5, 3, 5, 0},           {8, 1, 15, 1, 9},
      {7, 2, 8, 9, 6},           {-20, -7, 12, 3, 15},      {630, 390, 700, 450, 5},
      {-32768, 10, 32767, 11, 3}, {100, -50, 90, -40, 15},   {641, 10, 700, 20, 15},
      {17, 30, 9, 20, 12},
  };
  uint32_t s = 4242;
  auto next = [&s](int lo, int hi) {
    s = s * 1103515245u + 12345u;
    return lo + static_cast<int>((s >> 8) % static_cast<uint32_t>(hi - lo + 1));
  };
  for (int i = 0; i < 200; ++i)
    boxes.push_back({next(-30, 670), next(-30, 430), next(-30, 670), next(-30, 430), next(0, 15)});
  for (const Box& b : boxes) {
    SCOPED_TRACE(testing::Message() << b.x1 << "," << b.y1 << " " << b.x2 << "," << b.y2 << " colour " << b.colour);
    fill_pattern();
    const ScreenImage before = snapshot();
    for (int y = std::min(b.y1, b.y2); y <= std::max(b.y1, b.y2); ++y) {
      if (y < 0 || y >= 400) continue;
      for (int x = std::max(std::min(b.x1, b.x2), -1); x <= std::min(std::max(b.x1, b.x2), 640); ++x)
        set_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<ColourIndex>(b.colour));
    }
    const ScreenImage dot_by_dot = snapshot();
    restore(before);
    rect_fill(b.x1, b.y1, b.x2, b.y2, static_cast<ColourIndex>(b.colour));
    ASSERT_EQ(snapshot(), dot_by_dot);
  }
}

// The bytes of the planes and of the flip log (state() of the test below)
// that differ between two states and are not in the touch map.
int changes_outside_touched_cells(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    n += !pc98::touch_map.bytes[i % pc98::kPlaneBytes / pc98::kTouchBytes];
  }
  return n;
}

// A display that looks only at the touched bytes after an XOR figure, and
// at everything after one that sets dots and said so, sees every change.
void expect_seen(bool xor_mode, bool said_all, const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
  if (xor_mode) {
    EXPECT_FALSE(said_all) << "an XOR figure makes the display look at the whole screen";
    EXPECT_EQ(changes_outside_touched_cells(before, after), 0);
  } else {
    EXPECT_TRUE(said_all || before == after) << "a figure that set dots did not say so";
  }
}

// The figures fold the pixel operation into their loops and draw level and
// upright runs a plane byte at a time: on random lines, rectangles and
// circles (in every colour, partly or wholly off the screen) they must leave
// the same planes and the same flip log as set_pixel and xor_pixel called
// dot by dot. Both ways, an XOR figure touches every byte it flips, and a
// figure that sets dots says that it wrote.
TEST_F(Figures, FiguresEqualThePixelOperationsDotByDot) {
  uint32_t s = 777;
  auto next = [&s](int lo, int hi) {
    s = s * 1103515245u + 12345u;
    return lo + static_cast<int>((s >> 8) % static_cast<uint32_t>(hi - lo + 1));
  };
  uint8_t* flips = pc98::gvram_flip_log(0);
  const size_t all = static_cast<size_t>(pc98::kPlaneBytes) * pc98::kPlaneCount;
  auto state = [&] {
    std::vector<uint8_t> v(pc98::gvram_plane(0), pc98::gvram_plane(0) + all);
    v.insert(v.end(), flips, flips + all);
    return v;
  };
  for (int i = 0; i < 1800; ++i) {
    const int kind = i % 3;
    // A third of the figures cross the edges; the others lie on the screen,
    // where the walks take whole rows of dots at a time: lines of every
    // slope, short ones and ones that end at the screen's last byte, and
    // circles of every size that fits.
    const int where = (i / 3) % 3;
    int a = next(-40, 680), b = next(-40, 440), c = next(-40, 680), d = next(-40, 440);
    if (where == 1) a = next(0, 639), b = next(0, 399), c = next(0, 639), d = next(0, 399);
    if (where == 2) a = next(0, 639), b = next(0, 399), c = std::clamp(a + next(-20, 20), 0, 639), d = std::clamp(b + next(-12, 12), 0, 399);
    if (i % 7 == 0) d = b;  // level
    if (i % 11 == 0) c = a;  // upright
    if (i % 13 == 0 && where != 0) c = 639 - next(0, 9);  // ending in the last byte of a row
    if (kind == 2) c = where == 0 ? next(-5, 450) : std::min({next(0, 199), a, b, 639 - a, 399 - b});  // a radius
    const auto colour = static_cast<ColourIndex>(next(0, 15));
    const bool xor_mode = i % 2;
    SCOPED_TRACE(testing::Message() << "kind " << kind << " " << a << "," << b << " " << c << "," << d << " colour "
                                    << int(colour) << (xor_mode ? " xor" : " set"));
    fill_pattern();
    std::memset(flips, 0, all);
    const std::vector<uint8_t> before = state();
    pc98::touch_map_clear();
    const DotByDot ref{xor_mode ? xor_pixel : set_pixel, colour};
    if (kind == 0) draw_line(ref, a, b, c, d);
    if (kind == 1) {
      draw_line(ref, a, b, a, d);
      draw_line(ref, a, d, c, d);
      draw_line(ref, c, d, c, b);
      draw_line(ref, c, b, a, b);
    }
    if (kind == 2) draw_circle(ref, a, b, c);
    const bool said_all = pc98::touch_map.all;
    const std::vector<uint8_t> expected = state();
    expect_seen(xor_mode, said_all, before, expected);

    fill_pattern();
    std::memset(flips, 0, all);
    pc98::touch_map_clear();
    const auto x1 = static_cast<int16_t>(a), y1 = static_cast<int16_t>(b);
    const auto x2 = static_cast<int16_t>(c), y2 = static_cast<int16_t>(d);
    if (kind == 0) xor_mode ? line_xor(x1, y1, x2, y2, colour) : line_set(x1, y1, x2, y2, colour);
    if (kind == 1) xor_mode ? rect_xor(x1, y1, x2, y2, colour) : rect_set(x1, y1, x2, y2, colour);
    if (kind == 2) xor_mode ? circle_xor(x1, y1, x2, colour) : circle_set(x1, y1, x2, colour);
    const bool fast_said_all = pc98::touch_map.all;
    const pc98::TouchMap touched = pc98::touch_map;  // state() reads the planes: the map then knows nothing
    ASSERT_TRUE(state() == expected);
    expect_seen(xor_mode, fast_said_all, before, expected);

    // What the display clears when it has shown a frame is every flip: the
    // touched bytes after XOR figures, everything once the map knows nothing
    // (a flip left there by a writer the map did not hear of goes too).
    pc98::touch_map = touched;
    if (fast_said_all) flips[next(0, static_cast<int>(all) - 1)] = 0xFF;
    pc98::flips_and_touches_clear(flips);
    ASSERT_TRUE(std::all_of(flips, flips + all, [](uint8_t v) { return v == 0; }));
    ASSERT_TRUE(!pc98::touch_map.all && pc98::touch_map.none());
  }
  std::memset(flips, 0, all);
}

}  // namespace
