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

// Looking at the planes alone (what another process may write) finds a
// changed plane bit in its cell and takes no notice of the flips.
TEST(FrameDamage, ThePlanesAloneShowAChangedBitAndNoFlip) {
  Planes p;
  p.flips[Planes::at(2, 100, 100)] ^= pc98::dot_mask(100);
  p.last_flips[Planes::at(1, 300, 300)] ^= pc98::dot_mask(300);
  p.planes[Planes::at(3, 517, 233)] ^= pc98::dot_mask(517);
  FrameDamage d;
  d.add_plane_changes(p.planes.data(), p.last.data(), nullptr, nullptr);
  EXPECT_EQ(cells_of(d), (std::set<std::pair<int, int>>{{517 / pc98::kDamageCellW, 233 / pc98::kDamageCellH}}));
  EXPECT_EQ(cells_of(p.damage()).size(), 3u) << "with the flips, all three are damage";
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

// What a window shows of the planes, frame after frame: each frame finds
// its damage, composes those cells (a flipped bit back at its old value
// shown flipped) and keeps the planes and flips it showed them from.
struct Display {
  std::vector<uint8_t> shown = std::vector<uint8_t>(pc98::kPlanesBytes);
  std::vector<uint8_t> last = std::vector<uint8_t>(pc98::kPlanesBytes);
  std::vector<uint8_t> last_flips = std::vector<uint8_t>(pc98::kPlanesBytes);
  FrameDamage returned, looked;
  void show(const FrameDamage& damage, const std::vector<uint8_t>& planes, const std::vector<uint8_t>& flips) {
    const std::vector<pc98::DotRect> rects = damage.rects();
    for (const pc98::DotRect& r : rects)
      for (int k = 0; k < pc98::kPlaneCount; ++k)
        for (int y = r.y0; y < r.y1; ++y)
          for (int b = r.x0 / 8; b < r.x1 / 8; ++b) {
            const size_t at = static_cast<size_t>(k * pc98::kPlaneBytes + y * 80 + b);
            shown[at] = static_cast<uint8_t>(planes[at] ^ (flips[at] & ~(planes[at] ^ last[at])));
          }
    FrameDamage now;
    now.add_returned_marks(rects, planes.data(), last.data(), flips.data());
    now.add_except(returned, damage);
    returned = now;
    pc98::copy_rects(rects, planes.data(), last.data());
    pc98::copy_rects(rects, flips.data(), last_flips.data());
    looked = damage;
    looked.add_touched(pc98::touch_map);
  }
};

// A window that compares only the cells this process flipped, and shows
// again the marks gone from the planes, shows frame after frame what one
// that compares the whole screen shows, as long as only flips that touch
// their bytes change the planes: bands drawn and left, drawn and taken off
// between frames (as the rubber band is), drawn again where they were for
// several frames running and then gone, a band of one frame beside one that
// lasts, frames with nothing drawn.
TEST(FrameDamage, ComparingOnlyTheFlippedCellsShowsWhatAWholeLookShows) {
  Planes p;
  Display whole, flipped;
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
  auto band = [&](const int* b, int colour) {
    for (int x = b[0]; x <= b[2]; ++x) flip(x, b[1], colour), flip(x, b[3], colour);
    for (int y = b[1] + 1; y < b[3]; ++y) flip(b[0], y, colour), flip(b[2], y, colour);
  };
  // A few places, so that bands come back to where they were.
  const int places[][4] = {{10, 10, 200, 120}, {10, 10, 201, 121}, {300, 200, 639, 399}, {0, 0, 7, 4}, {64, 5, 64, 300}};
  int lasting = -1;  // the band left on the planes, if any
  int flash = -1, flash_colour = 0;  // the last band drawn and taken off
  int shown_frames = 0;
  for (int frame = 0; frame < 400; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    const int what = next(5), at = next(5), colour = 1 + next(15);
    if (what <= 1) {  // drawn and taken off again: in the flips only
      band(places[at], colour);
      band(places[at], colour);
      flash = at;
      flash_colour = colour;
    }
    if (what == 2) {  // the lasting band moves
      if (lasting >= 0) band(places[lasting], 7);
      lasting = at;
      band(places[at], 7);
    }
    if (what == 3 && flash >= 0) {  // the last flash again, where it was (a band held still)
      band(places[flash], flash_colour);
      band(places[flash], flash_colour);
    }
    // what == 4: nothing drawn
    FrameDamage all, some;
    all.add_plane_changes(p.planes.data(), whole.last.data(), p.flips.data(), whole.last_flips.data());
    some.add_flip_changes(pc98::touch_map, flipped.looked, flipped.returned, p.planes.data(), flipped.last.data(),
                          p.flips.data(), flipped.last_flips.data());
    whole.show(all, p.planes, p.flips);
    flipped.show(some, p.planes, p.flips);
    ASSERT_TRUE(flipped.shown == whole.shown);
    shown_frames += some.any();
    // The frame shown: the flips start again.
    p.flips.assign(p.flips.size(), 0);
    pc98::touch_map_clear();
  }
  EXPECT_GT(shown_frames, 100);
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
