// The display's composition on small cases: palette and dot order, text over
// the picture, reverse and blinking cells, the marks flipped between frames,
// the mouse cursor at its hot spot and at the edges, the function-key line.
#include "pc98/compose.h"

#include <gtest/gtest.h>

#include "tests/support/harness.h"

#include <cstring>
#include <string>
#include <vector>

#include "pc98/console_decoder.h"

namespace {

using pc98::Pixel;

const pc98::FontRom& font() { return testing_support::loaded_font_rom(); }

// The program's palette: green, red, blue levels.
const uint8_t kPalette[16][3] = {
    {0, 0, 0},   {0, 0, 12},  {0, 12, 0},  {0, 12, 12}, {12, 0, 0},  {12, 0, 12},  {12, 12, 0},  {7, 7, 7},
    {12, 12, 12}, {0, 0, 15}, {0, 15, 0},  {0, 15, 15}, {15, 0, 0},  {15, 0, 15},  {15, 15, 0},  {15, 15, 15},
};

struct Scene {
  std::vector<uint8_t> planes = std::vector<uint8_t>(pc98::kPlanesBytes);
  std::vector<uint8_t> flips = std::vector<uint8_t>(pc98::kPlanesBytes);
  std::vector<uint8_t> last = std::vector<uint8_t>(pc98::kPlanesBytes);
  pc98::VideoRegisters regs{};
  pc98::TextScreen text;
  uint8_t cursor_pattern[64] = {};
  pc98::FrameInput in;
  std::vector<Pixel> out = std::vector<Pixel>(pc98::kFramePixels);

  Scene() {
    regs.display_on = 1;
    regs.mode = 1;
    std::memcpy(regs.palette, kPalette, sizeof kPalette);
    text.cursor_visible = false;
    text.fkey_line_visible = false;
    in.planes = planes.data();
    in.registers = &regs;
    in.text = &text;
    in.font = font().view();
    in.cursor.pattern = cursor_pattern;
  }
  void set(int x, int y, int colour) { pc98::set_dot_colour(planes.data(), x, y, colour); }
  void fill(int colour) {
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x) set(x, y, colour);
  }
  void xor_dot(int x, int y, int colour) {
    for (int k = 0; k < 4; ++k) {
      if (!((colour >> k) & 1)) continue;
      const size_t at = static_cast<size_t>(k * pc98::kPlaneBytes + pc98::dot_offset(x, y));
      const uint8_t mask = pc98::dot_mask(x);
      planes[at] ^= mask;
      flips[at] |= mask;
    }
  }
  // What the display does after each frame: the flips are forgotten and the
  // planes are remembered.
  void frame_taken() {
    last = planes;
    std::fill(flips.begin(), flips.end(), 0);
  }
  void print(const std::string& bytes) {
    pc98::ConsoleDecoder d(text);
    d.write(bytes);
  }
  Pixel at(int x, int y) const { return out[static_cast<size_t>(y * 640 + x)]; }
  void compose() {
    in.flip_log = flips.data();
    in.last_planes = last.data();
    pc98::compose_frame(in, out.data());
  }
  // The 8x16 dots of text cell (col, row), 1-based: true where the pixel has
  // colour c.
  std::vector<bool> cell_mask(int col, int row, Pixel c) const {
    std::vector<bool> m;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) m.push_back(at((col - 1) * 8 + x, (row - 1) * 16 + y) == c);
    return m;
  }
};

std::vector<bool> glyph_mask(uint8_t ch) {
  std::vector<bool> m;
  const uint8_t* g = font().ank16(ch);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) m.push_back(g[y] & (0x80 >> x));
  return m;
}

std::vector<bool> invert(std::vector<bool> m) {
  m.flip();
  return m;
}

TEST(Compose, PlanesGoThroughThePaletteWithTheLeftmostDotInTheHighBit) {
  struct Case {
    int colour;
    Pixel rgb;
  } cases[] = {
      {0, 0x000000}, {1, 0x0000CC}, {2, 0xCC0000}, {4, 0x00CC00}, {6, 0xCCCC00},
      {7, 0x777777}, {8, 0xCCCCCC}, {9, 0x0000FF}, {13, 0x00FFFF}, {15, 0xFFFFFF},
  };
  Scene s;
  int x = 0;
  for (const Case& c : cases) s.set(x++, 5, c.colour);
  s.set(639, 399, 14);
  s.compose();
  x = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(s.at(x, 5), c.rgb) << "colour " << c.colour;
    EXPECT_EQ(s.at(x, 4), 0u);
    ++x;
  }
  EXPECT_EQ(s.at(639, 399), 0xFFFF00u);
  EXPECT_EQ(s.at(638, 399), 0u);

  // Display off: the picture is not shown.
  s.regs.display_on = 0;
  s.compose();
  EXPECT_EQ(s.at(639, 399), 0u);
  EXPECT_EQ(s.at(9, 5), 0u);
}

TEST(Compose, TextCellsLieOverThePictureAndEmptyCellsLetItThrough) {
  Scene s;
  s.fill(1);  // blue picture
  s.print("\033[2J\033[31mA");  // red 'A' at (1, 1), the rest of the row empty
  s.compose();
  const Pixel blue = 0x0000CC, red = 0xFF0000;
  const auto glyph = glyph_mask('A');
  EXPECT_EQ(s.cell_mask(1, 1, red), glyph);
  EXPECT_EQ(s.cell_mask(1, 1, blue), invert(glyph));  // the picture between the strokes
  EXPECT_EQ(s.cell_mask(2, 1, blue), std::vector<bool>(128, true));
  EXPECT_EQ(s.cell_mask(80, 25, blue), std::vector<bool>(128, true));
}

TEST(Compose, AReverseCellIsASolidBlockWithTheCharacterCutOutInBlack) {
  Scene s;
  s.fill(15);
  s.print("\033[2J\033[7;32mZ \033[m");
  s.compose();
  const Pixel green = 0x00FF00;
  const auto glyph = glyph_mask('Z');
  EXPECT_EQ(s.cell_mask(1, 1, green), invert(glyph));
  EXPECT_EQ(s.cell_mask(1, 1, 0x000000), glyph);
  EXPECT_EQ(s.cell_mask(2, 1, green), std::vector<bool>(128, true));  // a reverse space
  EXPECT_EQ(s.cell_mask(3, 1, 0xFFFFFF), std::vector<bool>(128, true));
}

TEST(Compose, BlinkingCellsAndTheTextCursorFollowTheBlinkPhase) {
  Scene s;
  s.print("\033[2J\033[5;7;31m  \033[mK");  // two blinking reverse red cells, then a plain K
  s.text.cursor_visible = true;               // the cursor stands after the K
  s.in.blink_on = true;
  s.compose();
  EXPECT_EQ(s.cell_mask(1, 1, 0xFF0000), std::vector<bool>(128, true));
  EXPECT_EQ(s.cell_mask(3, 1, 0xFFFFFF), glyph_mask('K'));
  EXPECT_EQ(s.cell_mask(4, 1, 0xFFFFFF), std::vector<bool>(128, true));  // cursor block
  s.in.blink_on = false;
  s.compose();
  EXPECT_EQ(s.cell_mask(1, 1, 0x000000), std::vector<bool>(128, true));
  EXPECT_EQ(s.cell_mask(3, 1, 0xFFFFFF), glyph_mask('K'));  // not blinking: stays
  EXPECT_EQ(s.cell_mask(4, 1, 0x000000), std::vector<bool>(128, true));
  // Cursor off: no block in either phase.
  s.text.cursor_visible = false;
  s.in.blink_on = true;
  s.compose();
  EXPECT_EQ(s.cell_mask(4, 1, 0x000000), std::vector<bool>(128, true));
}

TEST(Compose, AMarkDrawnAndRemovedBetweenFramesShowsInTheNextFrameOnly) {
  Scene s;
  s.fill(15);
  s.set(100, 50, 0);
  s.frame_taken();
  // A band drawn and removed again before the frame (colour 6 flips red and
  // green): the planes are as before, the flip log holds the band.
  for (int x = 10; x < 20; ++x) s.xor_dot(x, 30, 6);
  for (int x = 10; x < 20; ++x) s.xor_dot(x, 30, 6);
  // A dot flipped once and left flipped shows as it now is.
  s.xor_dot(100, 50, 6);
  s.compose();
  for (int x = 10; x < 20; ++x) EXPECT_EQ(s.at(x, 30), 0x0000FFu) << x;  // 15 ^ 6 = 9, bright blue
  EXPECT_EQ(s.at(9, 30), 0xFFFFFFu);
  EXPECT_EQ(s.at(20, 30), 0xFFFFFFu);
  EXPECT_EQ(s.at(100, 50), 0xCCCC00u);  // 0 ^ 6 = 6, yellow
  // No more drawing: the next frame shows the planes as they are.
  s.frame_taken();
  s.compose();
  for (int x = 10; x < 20; ++x) EXPECT_EQ(s.at(x, 30), 0xFFFFFFu) << x;
  EXPECT_EQ(s.at(100, 50), 0xCCCC00u);
  // Without a last frame there is nothing to compare with: the planes as they are.
  for (int x = 10; x < 20; ++x) {
    s.xor_dot(x, 30, 6);
    s.xor_dot(x, 30, 6);
  }
  s.in.last_planes = nullptr;
  pc98::compose_frame(s.in, s.out.data());
  EXPECT_EQ(s.at(12, 30), 0xFFFFFFu);
}

TEST(Compose, TheMouseCursorIsDrawnAtItsHotSpotInItsColourAndClippedAtTheEdges) {
  Scene s;
  std::memset(s.cursor_pattern, 0xFF, sizeof s.cursor_pattern);  // a solid 16x32 block
  s.in.cursor.shown = true;
  struct Case {
    int x, y, hot_col, hot_row, colour;
    int left, top;  // where the block's top left corner lands
  } cases[] = {
      {100, 100, 0, 0, 1, 100, 100},
      {100, 100, 8, 16, 0, 92, 84},
      {0, 0, 8, 16, 2, -8, -16},        // cut at the top left
      {639, 399, 0, 0, 1, 639, 399},    // one dot in the bottom right corner
      {630, 390, 15, 31, 2, 615, 359},
  };
  for (const Case& c : cases) {
    s.in.cursor.x = c.x;
    s.in.cursor.y = c.y;
    s.in.cursor.hot_col = c.hot_col;
    s.in.cursor.hot_row = c.hot_row;
    s.in.cursor.colour = c.colour;
    s.compose();
    const Pixel want = pc98::cursor_colour(c.colour);
    int painted = 0, expected = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x) {
        const bool inside = x >= c.left && x < c.left + 16 && y >= c.top && y < c.top + 32;
        expected += inside;
        painted += s.at(x, y) == want;
        if (inside) {
          ASSERT_EQ(s.at(x, y), want) << x << "," << y;
        }
      }
    EXPECT_EQ(painted, expected) << c.x << "," << c.y;
  }
  EXPECT_EQ(pc98::cursor_colour(0), 0x0000FFu);
  EXPECT_EQ(pc98::cursor_colour(1), 0xFF0000u);
  EXPECT_EQ(pc98::cursor_colour(2), 0x00FF00u);

  // Only set dots of the pattern are drawn, and nothing while hidden.
  std::memset(s.cursor_pattern, 0, sizeof s.cursor_pattern);
  s.cursor_pattern[2] = 0x80;  // row 1, column 0
  s.in.cursor = {true, s.cursor_pattern, 0, 1, 1, 50, 60};
  s.compose();
  EXPECT_EQ(s.at(50, 60), 0xFF0000u);
  EXPECT_EQ(s.at(51, 60), 0u);
  EXPECT_EQ(s.at(50, 59), 0u);
  s.in.cursor.shown = false;
  s.compose();
  EXPECT_EQ(s.at(50, 60), 0u);
}

TEST(Compose, TheMenuFrameJoinsUpAcrossItsCells) {
  // The top edge, a side row and the bottom edge of a menu box in the
  // bytes the menus print.
  Scene s;
  s.print("\033[2J\033[7;32m\x86\xb1\x86\x44\x86\x44\x86\xb5\033[m");
  s.print("\033[2;1H\033[7;32m\x86\xa5  \x86\xa5\033[m");
  s.print("\033[3;1H\033[7;32m\x86\xb9\x86\x44\x86\x44\x86\xbd\033[m");
  s.compose();
  // In a reverse frame the lines are the black dots inside the green block.
  auto line = [&](int x, int y) { return s.at(x, y) == 0u; };
  int edge_y = -1, side_x = -1;
  for (int y = 0; y < 16 && edge_y < 0; ++y)
    if (line(20, y)) edge_y = y;
  for (int x = 0; x < 16 && side_x < 0; ++x)
    if (line(x, 24)) side_x = x;
  ASSERT_GE(edge_y, 0);
  ASSERT_GE(side_x, 0);
  const int right_x = 6 * 8 - 16 + side_x;  // the same place in the right-hand piece
  for (int x = side_x; x <= right_x; ++x) {
    EXPECT_TRUE(line(x, edge_y)) << "top edge broken at x=" << x;
    EXPECT_TRUE(line(x, 32 + edge_y)) << "bottom edge broken at x=" << x;
  }
  for (int y = edge_y; y <= 32 + edge_y; ++y) {
    EXPECT_TRUE(line(side_x, y)) << "left side broken at y=" << y;
    EXPECT_TRUE(line(right_x, y)) << "right side broken at y=" << y;
  }
}

TEST(Compose, TheFunctionKeyLineTakesRowTwentyFiveWhileItIsOn) {
  Scene s;
  s.print("\033[25;1H\033[7;31mRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR\033[m");
  s.text.fkey_line_visible = true;
  s.compose();
  for (const pc98::FkeyBox& box : pc98::kFkeyBoxes) {
    EXPECT_EQ(s.cell_mask(box.first_col, 25, 0xFFFFFF), std::vector<bool>(128, true)) << box.first_col;
    EXPECT_EQ(s.cell_mask(box.last_col, 25, 0xFFFFFF), std::vector<bool>(128, true)) << box.last_col;
  }
  EXPECT_EQ(s.cell_mask(11, 25, 0x000000), std::vector<bool>(128, true));  // between two boxes
  EXPECT_EQ(s.cell_mask(1, 25, 0x000000), std::vector<bool>(128, true));   // the text row is covered
  s.text.fkey_line_visible = false;
  s.compose();
  EXPECT_EQ(s.cell_mask(1, 25, 0xFF0000), invert(glyph_mask('R')));
}

TEST(Compose, KanaKanjiAndTheReplacementGlyphAreDrawnFromTheFont) {
  Scene s;
  // ｱ (half-width), 亜 (two columns), and a byte that is no character,
  // which the console keeps as the replacement glyph in one column.
  s.print("\033[2J\xb1\x88\x9f\x80");
  s.compose();
  EXPECT_EQ(s.cell_mask(1, 1, 0xFFFFFF), glyph_mask(0xB1));
  const uint8_t* kanji = font().kanji16(0x3021);
  std::vector<bool> left, right;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) {
      left.push_back(kanji[2 * y] & (0x80 >> x));
      right.push_back(kanji[2 * y + 1] & (0x80 >> x));
    }
  EXPECT_EQ(s.cell_mask(2, 1, 0xFFFFFF), left);
  EXPECT_EQ(s.cell_mask(3, 1, 0xFFFFFF), right);
  // The replacement glyph is squeezed into its one column: ink on both sides.
  const auto replacement = s.cell_mask(4, 1, 0xFFFFFF);
  int ink_left = 0, ink_right = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) (x < 4 ? ink_left : ink_right) += replacement[static_cast<size_t>(y * 8 + x)];
  EXPECT_GT(ink_left, 4);
  EXPECT_GT(ink_right, 4);
}

// A part of the frame composed on its own is the same as those dots of the
// whole frame, and the rest of the output is left alone: the window composes
// only the cells that changed. The areas cut through plane bytes, text
// cells, the function-key line, the text cursor and the mouse cursor.
TEST(Compose, AreasComposedOnTheirOwnAreThoseOfTheWholeFrame) {
  Scene s;
  uint32_t seed = 7;
  for (uint8_t& b : s.planes) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
  for (int x = 0; x < 640; x += 3) s.xor_dot(x, 17, 5);  // marks since the last frame
  s.print("\x1b[2;10H\xb1\x88\x9f menu \x1b[7mreverse\x1b[0m\x1b[25;1Hbottom");
  s.text.cursor_visible = true;
  s.text.fkey_line_visible = true;
  std::memset(s.cursor_pattern, 0xA5, sizeof s.cursor_pattern);
  s.in.cursor = {true, s.cursor_pattern, 3, 4, 2, 300, 30};
  s.compose();
  const std::vector<Pixel> whole = s.out;
  const struct { int x0, y0, x1, y1; } areas[] = {
      {0, 0, 640, 400},   {0, 0, 640, 20},   {0, 20, 640, 40},   {0, 8, 640, 9},     {0, 380, 640, 400},
      {0, 390, 640, 420}, {0, -5, 640, 3},   {0, 200, 640, 200}, {72, 15, 80, 20},   {75, 16, 83, 33},
      {290, 25, 310, 45}, {297, 26, 298, 27}, {-8, 0, 5, 400},   {633, 395, 700, 410}, {40, 380, 120, 400},
      {80, 16, 96, 32},   {300, 0, 300, 400},
  };
  for (const auto& a : areas) {
    std::vector<Pixel> part(pc98::kFramePixels, 0x123456u);
    pc98::compose_area(s.in, part.data(), a.x0, a.y0, a.x1, a.y1);
    for (int y = 0; y < 400; ++y) {
      for (int x = 0; x < 640; ++x) {
        const bool inside = y >= a.y0 && y < a.y1 && x >= a.x0 && x < a.x1;
        const size_t at = static_cast<size_t>(y * 640 + x);
        ASSERT_EQ(part[at], inside ? whole[at] : 0x123456u)
            << "area " << a.x0 << "," << a.y0 << ".." << a.x1 << "," << a.y1 << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
