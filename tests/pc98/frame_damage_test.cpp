// The cells a new frame changes: every changed bit of any plane, and every
// mark drawn and taken off since the last frame, is found in its own cell
// and nowhere else; the rectangles cover the damaged cells exactly; the copy
// of the damaged cells touches no other byte.
#include "pc98/frame_damage.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "pc98/screen_file/planes.h"

namespace {

using pc98::FrameDamage;

struct Planes {
  std::vector<uint8_t> planes = std::vector<uint8_t>(pc98::kPlanesBytes);
  std::vector<uint8_t> last = std::vector<uint8_t>(pc98::kPlanesBytes);
  std::vector<uint8_t> flips = std::vector<uint8_t>(pc98::kPlanesBytes);
  std::vector<uint8_t> last_flips = std::vector<uint8_t>(pc98::kPlanesBytes);
  static size_t at(int k, int x, int y) { return static_cast<size_t>(k * pc98::kPlaneBytes + pc98::dot_offset(x, y)); }
  FrameDamage damage() const {
    FrameDamage d;
    d.add_plane_changes(planes.data(), last.data(), flips.data(), last_flips.data());
    return d;
  }
};

// The damaged cells, as (col, row).
std::set<std::pair<int, int>> cells_of(const FrameDamage& d) {
  std::set<std::pair<int, int>> out;
  for (int row = 0; row < pc98::kDamageRows; ++row)
    for (int col = 0; col < pc98::kDamageCols; ++col)
      if (d.at(col, row)) out.insert({col, row});
  return out;
}

TEST(FrameDamage, OneChangedBitOfAnyPlaneOrFlipIsItsCellAlone) {
  const struct { int k, x, y; bool flip; } cases[] = {
      {0, 0, 0, false},   {1, 639, 399, false}, {2, 7, 4, false},  {3, 8, 5, false},  {3, 320, 199, false},
      {0, 0, 0, true},    {2, 639, 399, true},  {1, 63, 200, true}, {3, 64, 204, true},
  };
  for (const auto& c : cases) {
    Planes p;
    std::vector<uint8_t>& changed = c.flip ? p.flips : p.planes;
    changed[Planes::at(c.k, c.x, c.y)] ^= pc98::dot_mask(c.x);
    const FrameDamage d = p.damage();
    const std::set<std::pair<int, int>> want{{c.x / pc98::kDamageCellW, c.y / pc98::kDamageCellH}};
    EXPECT_EQ(cells_of(d), want) << "plane " << c.k << " dot " << c.x << "," << c.y << (c.flip ? " flipped" : "");
  }
}

// A band drawn and taken off again between two frames leaves the planes as
// they were and shows in its flips; drawn there again for the next frame it
// changes nothing, and then gone it is damage once more (its place is put
// back).
TEST(FrameDamage, AMarkInTheFlipsIsDamageUntilItIsShownAndAgainWhenItGoes) {
  Planes p;
  p.planes[Planes::at(0, 100, 100)] = p.last[Planes::at(0, 100, 100)] = 0xFF;
  p.flips[Planes::at(1, 100, 100)] = 0x10;
  EXPECT_EQ(cells_of(p.damage()), (std::set<std::pair<int, int>>{{12, 20}}));
  p.last_flips = p.flips;  // the frame showed it; the band is there again
  EXPECT_FALSE(p.damage().any());
  p.flips.assign(p.flips.size(), 0);  // the band gone
  EXPECT_EQ(cells_of(p.damage()), (std::set<std::pair<int, int>>{{12, 20}}));
}

TEST(FrameDamage, DotsAreClippedToTheScreen) {
  FrameDamage d;
  d.add_dots(-20, -20, 1, 1);
  d.add_dots(639, 399, 700, 500);
  d.add_dots(300, 300, 300, 310);  // no dots
  d.add_dots(700, 0, 800, 10);     // beside the screen
  EXPECT_EQ(cells_of(d), (std::set<std::pair<int, int>>{{0, 0}, {79, 79}}));
  d.clear();
  EXPECT_FALSE(d.any());
  d.add_all();
  EXPECT_TRUE(d.all());
}

// The rectangles of a band's outline and a text cell: each damaged cell in
// exactly one of them, nothing else in any, and each side of the band one
// tall rectangle.
TEST(FrameDamage, RectanglesCoverTheDamagedCellsExactlyAndJoinTheSidesOfABand) {
  FrameDamage d;
  const int x1 = 101, y1 = 52, x2 = 402, y2 = 251;
  d.add_dots(x1, y1, x2 + 1, y1 + 1);
  d.add_dots(x1, y2, x2 + 1, y2 + 1);
  d.add_dots(x1, y1, x1 + 1, y2 + 1);
  d.add_dots(x2, y1, x2 + 1, y2 + 1);
  d.add_dots(8 * 70, 0, 8 * 71, 16);  // a text cell
  const std::vector<pc98::DotRect> rects = d.rects();
  std::set<std::pair<int, int>> covered;
  for (const pc98::DotRect& r : rects) {
    ASSERT_EQ(r.x0 % pc98::kDamageCellW, 0);
    ASSERT_EQ(r.y1 % pc98::kDamageCellH, 0);
    for (int row = r.y0 / pc98::kDamageCellH; row < r.y1 / pc98::kDamageCellH; ++row)
      for (int col = r.x0 / pc98::kDamageCellW; col < r.x1 / pc98::kDamageCellW; ++col)
        EXPECT_TRUE(covered.insert({col, row}).second) << "cell " << col << "," << row << " sent twice";
  }
  EXPECT_EQ(covered, cells_of(d));
  // The top and bottom rows, the two sides between them, the text cell's
  // rows: five rectangles, however tall the band.
  EXPECT_EQ(rects.size(), 5u);
}

TEST(FrameDamage, TheCopyTakesTheDamagedCellsOfEveryPlaneAndNothingElse) {
  std::vector<uint8_t> from(pc98::kPlanesBytes, 0xAB), to(pc98::kPlanesBytes, 0);
  FrameDamage d;
  d.add_dots(16, 10, 24, 15);   // cell (2, 2)
  d.add_dots(632, 395, 640, 400);  // the last cell
  pc98::copy_rects(d.rects(), from.data(), to.data());
  for (int k = 0; k < pc98::kPlaneCount; ++k)
    for (int y = 0; y < 400; ++y)
      for (int b = 0; b < 80; ++b) {
        const bool in = (b == 2 && y >= 10 && y < 15) || (b == 79 && y >= 395);
        ASSERT_EQ(to[static_cast<size_t>(k * pc98::kPlaneBytes + y * 80 + b)], in ? 0xAB : 0) << k << " " << b << "," << y;
      }
  d.add_all();
  pc98::copy_rects(d.rects(), from.data(), to.data());
  EXPECT_EQ(to, from);
}

// A window that looks only where LookedCells says, frame after frame, finds
// what a look at the whole screen finds, as long as only flips that touch
// their cells change the planes: bands drawn and left, drawn and taken off
// between frames, drawn again where they were for several frames running
// and then gone, a band of one frame beside one that lasts.
TEST(FrameDamage, LookingWhereTheCellsSayFindsWhatAWholeLookFinds) {
  Planes p;
  pc98::LookedCells looked;
  pc98::touch_map_clear();
  uint32_t seed = 99;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
  };
  auto flip = [&p](int x, int y, int colour) {
    for (int k = 0; k < pc98::kPlaneCount; ++k) {
      if (!((colour >> k) & 1)) continue;
      p.planes[Planes::at(k, x, y)] ^= pc98::dot_mask(x);
      p.flips[Planes::at(k, x, y)] |= pc98::dot_mask(x);
    }
    pc98::touch_byte(pc98::dot_offset(x, y));
  };
  auto band = [&](int x1, int y1, int x2, int y2, int colour) {
    for (int x = x1; x <= x2; ++x) flip(x, y1, colour), flip(x, y2, colour);
    for (int y = y1 + 1; y < y2; ++y) flip(x1, y, colour), flip(x2, y, colour);
  };
  // A few places, so that bands come back to where they were.
  const int places[][4] = {{10, 10, 200, 120}, {10, 10, 201, 121}, {300, 200, 639, 399}, {0, 0, 7, 4}, {64, 5, 64, 300}};
  int shown = -1;  // the band left on the planes, if any
  for (int frame = 0; frame < 400; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    const int what = next(4);
    const int at = next(5), colour = 1 + next(15);
    const int* b = places[at];
    if (what == 0 || what == 1) {  // drawn and taken off again: in the flips only
      band(b[0], b[1], b[2], b[3], colour);
      band(b[0], b[1], b[2], b[3], colour);
    }
    if (what == 2) {  // the lasting band moves
      if (shown >= 0) band(places[shown][0], places[shown][1], places[shown][2], places[shown][3], 7);
      shown = at;
      band(b[0], b[1], b[2], b[3], 7);
    }
    // what == 3: nothing drawn
    FrameDamage whole = p.damage(), found;
    found.add_plane_changes_in(looked.where(pc98::touch_map), p.planes.data(), p.last.data(), p.flips.data(),
                               p.last_flips.data());
    ASSERT_EQ(cells_of(found), cells_of(whole));
    // The frame shown: what the window keeps of it, and the flips start again.
    pc98::copy_rects(whole.rects(), p.planes.data(), p.last.data());
    pc98::copy_rects(whole.rects(), p.flips.data(), p.last_flips.data());
    looked.shown(whole, pc98::touch_map);
    p.flips.assign(p.flips.size(), 0);
    pc98::touch_map_clear();
  }
}

// The cells where a frame shows marks gone from the planes: a flipped bit
// back at its old value is one, a flipped bit that stays flipped (a band
// left on the planes) is none, nor is anything outside the frame's
// rectangles; the cells shown so before and not composed again keep them.
TEST(FrameDamage, ReturnedMarksAreTheFlipsBackAtTheirOldValue) {
  Planes p;
  p.flips[Planes::at(2, 100, 100)] = 0x08;  // drawn and taken off: returned
  p.flips[Planes::at(0, 200, 100)] = 0x01;
  p.planes[Planes::at(0, 200, 100)] = 0x01;  // drawn and left: not returned
  p.flips[Planes::at(3, 300, 10)] = 0x80;    // returned, but outside the rectangles
  FrameDamage composed;
  composed.add_dots(96, 100, 104, 101);
  composed.add_dots(200, 100, 208, 101);
  FrameDamage returned;
  returned.add_returned_marks(composed.rects(), p.planes.data(), p.last.data(), p.flips.data());
  EXPECT_EQ(cells_of(returned), (std::set<std::pair<int, int>>{{12, 20}}));

  FrameDamage before, kept;
  before.add_dots(96, 100, 97, 101);  // composed again: what it shows now counts
  before.add_dots(400, 300, 401, 301);  // not composed: still shown
  kept.add_except(before, composed);
  EXPECT_EQ(cells_of(kept), (std::set<std::pair<int, int>>{{50, 60}}));
}

}  // namespace
