// The graphics planes and palette on the booted machine: the mode and the
// palette registers, the plane layout, the four pixel operations.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pc98/bios.h"
#include "pc98/machine.h"
#include "pc98/screen_file/planes.h"
#include "raster/pixels.h"
#include "screen/display.h"
#include "tests/support/harness.h"

using namespace testing_support;

namespace {

// Draws single dots on a booted PC-98 machine and reads the result back three ways: as raw plane
// bytes, as a whole colour through `colour_at`, and through the machine's registers and ports. The
// four planes lie one after another in memory, so `plane(0)` is also the base for scans and fills
// over `kPlanesBytes`. Bit k of a colour lives in plane k. Tests on the `Graphics` fixture boot
// before each test and may count on starting from black planes; the file-backed test boots by
// itself because it needs its own options.
uint8_t* plane(int k) { return pc98::gvram_plane(k); }

int colour_at(int x, int y) { return pc98::dot_colour(plane(0), x, y); }

// Scans all four planes, so a dot of colour 15 counts as four bytes and a dot of colour 1 as one.
// Tests pair it with a check of a particular byte to prove that nothing else was written.
int nonzero_bytes() {
  int n = 0;
  for (int i = 0; i < pc98::kPlanesBytes; ++i) n += plane(0)[i] != 0;
  return n;
}

class Graphics : public ::testing::Test {
 protected:
  void SetUp() override { boot_in_process(); }
};

TEST_F(Graphics, InitGraphicsSetsModeDisplayAndArea) {
  init_graphics();
  const pc98::VideoRegisters& r = pc98::Machine::get().screen().registers();
  EXPECT_EQ(r.mode, 1);
  EXPECT_EQ(pc98::port_in(0x6A), 1);
  EXPECT_EQ(r.display_on, 1);
  EXPECT_EQ(r.display_area, 0xC0);
}

TEST_F(Graphics, InitPaletteLoadsTheSixteenColours) {
  // Green, red, blue of each index.
  const uint8_t expected[16][3] = {
      {0, 0, 0},    {0, 0, 12},  {0, 12, 0},   {0, 12, 12}, {12, 0, 0},  {12, 0, 12},
      {12, 12, 0},  {7, 7, 7},   {12, 12, 12}, {0, 0, 15},  {0, 15, 0},  {0, 15, 15},
      {15, 0, 0},   {15, 0, 15}, {15, 15, 0},  {15, 15, 15},
  };
  init_palette();
  const pc98::VideoRegisters& r = pc98::Machine::get().screen().registers();
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(r.palette[i][0], expected[i][0]) << i;
    EXPECT_EQ(r.palette[i][1], expected[i][1]) << i;
    EXPECT_EQ(r.palette[i][2], expected[i][2]) << i;
    EXPECT_EQ(kPalette[i].green, expected[i][0]) << i;
    EXPECT_EQ(kPalette[i].red, expected[i][1]) << i;
    EXPECT_EQ(kPalette[i].blue, expected[i][2]) << i;
    // The index has to be selected through 0xA8 first; the read of 0xAC then gives the red level
    // of that entry.
    pc98::port_out(0xA8, static_cast<uint8_t>(i));
    EXPECT_EQ(pc98::port_in(0xAC), expected[i][1]) << i;
  }
  EXPECT_EQ(r.palette_number, 15);  // the last entry written
}

// A row takes 80 bytes, so the dot is in byte 399 * 80 + 639 / 8 = 31999 of each plane, with mask
// 0x80 >> 7 = 0x01.
TEST_F(Graphics, BottomRightDotIsTheLowBitOfTheLastByte) {
  set_pixel(639, 399, 15);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(plane(k)[31999], 0x01) << k;
  EXPECT_EQ(nonzero_bytes(), 4);
}

TEST_F(Graphics, DotLayout) {
  // The byte is 80 * y + x / 8 and the mask 0x80 >> (x % 8): (321, 200) gives 16000 + 40 = 16040
  // and 0x40.
  struct Case {
    int16_t x, y;
    int byte;
    uint8_t mask;
  } const cases[] = {{0, 0, 0, 0x80},      {7, 0, 0, 0x01},     {8, 0, 1, 0x80},   {0, 1, 80, 0x80},
                     {321, 200, 16040, 0x40}, {639, 0, 79, 0x01}, {0, 399, 31920, 0x80}};
  for (const Case& c : cases) {
    std::memset(plane(0), 0, pc98::kPlanesBytes);
    set_pixel(c.x, c.y, 1);
    EXPECT_EQ(plane(0)[c.byte], c.mask) << c.x << "," << c.y;
    EXPECT_EQ(nonzero_bytes(), 1) << c.x << "," << c.y;
    EXPECT_TRUE(test_pixel(c.x, c.y));
  }
}

TEST_F(Graphics, PointsOutsideTheScreenAreIgnored) {
  // Without clipping, some of these would land on real bytes: (640, 0) is byte 80, the start of
  // row 1, and (0, 400) is byte 32000, the start of the next plane.
  const int16_t points[][2] = {{640, 0},  {-1, 0},     {0, 400},   {0, -1},    {-1, -1},
                               {640, 399}, {-32768, 5}, {32767, 5}, {5, 32767}, {-8, 8}};
  for (auto& p : points) {
    set_pixel(p[0], p[1], 15);
    xor_pixel(p[0], p[1], 15);
  }
  EXPECT_EQ(nonzero_bytes(), 0);
  // With every bit set, a `test_pixel` that read memory for an outside point would return true,
  // and a stray flip would show as a byte other than 0xFF.
  std::memset(plane(0), 0xFF, pc98::kPlanesBytes);
  for (auto& p : points) EXPECT_FALSE(test_pixel(p[0], p[1])) << p[0] << "," << p[1];
  for (auto& p : points) xor_pixel(p[0], p[1], 15);
  for (int i = 0; i < pc98::kPlanesBytes; ++i) ASSERT_EQ(plane(0)[i], 0xFF) << i;
}

TEST_F(Graphics, SetPixelGivesExactlyTheColourAndTouchesNoNeighbour) {
  for (int from = 0; from < 16; ++from) {
    for (int to = 0; to < 16; ++to) {
      // Dots 99 to 101 share byte 12 of their row, so a write that disturbs other bits of the byte
      // shows up in the neighbours.
      for (int x = 99; x <= 101; ++x) set_pixel(static_cast<int16_t>(x), 50, static_cast<ColourIndex>(from));
      set_pixel(100, 50, static_cast<ColourIndex>(to));
      ASSERT_EQ(colour_at(100, 50), to) << from << " -> " << to;
      ASSERT_EQ(colour_at(99, 50), from);
      ASSERT_EQ(colour_at(101, 50), from);
    }
  }
}

// Colour 6 is binary 0110, so planes 0 and 3 must be cleared as well as 1 and 2 set; merely OR-ing
// the bits in would leave 15. `test_pixel` turns false because plane 0 is now clear.
TEST_F(Graphics, ColourSixOnWhiteIsYellow) {
  set_pixel(10, 10, 15);
  set_pixel(10, 10, 6);
  EXPECT_EQ(colour_at(10, 10), 6);
  EXPECT_FALSE(test_pixel(10, 10));
}

TEST_F(Graphics, XorFlipsOnlyTheColoursBitsAndTwiceRestores) {
  for (int from = 0; from < 16; ++from) {
    for (int bits = 0; bits < 16; ++bits) {
      set_pixel(200, 300, static_cast<ColourIndex>(from));
      set_pixel(201, 300, static_cast<ColourIndex>(from));
      xor_pixel(200, 300, static_cast<ColourIndex>(bits));
      ASSERT_EQ(colour_at(200, 300), from ^ bits) << from << " ^ " << bits;
      ASSERT_EQ(colour_at(201, 300), from);
      xor_pixel(200, 300, static_cast<ColourIndex>(bits));
      ASSERT_EQ(colour_at(200, 300), from);
    }
  }
}

// 15 ^ 6 = 9, binary 1001, which keeps the plane 0 bit that `test_pixel` reads; the second flip
// gives 9 ^ 6 = 15.
TEST_F(Graphics, XorSixOnWhiteKeepsTheDotSetAndIsLogged) {
  set_pixel(17, 3, 15);
  xor_pixel(17, 3, 6);
  EXPECT_EQ(colour_at(17, 3), 9);
  EXPECT_TRUE(test_pixel(17, 3));
  xor_pixel(17, 3, 6);
  EXPECT_EQ(colour_at(17, 3), 15);
  EXPECT_TRUE(test_pixel(17, 3));
  // The flips stay in the display's log after the mark was removed, in the
  // red and green planes only.
  const int offset = 3 * 80 + 2;
  EXPECT_EQ(pc98::gvram_flip_log(0)[offset], 0);
  EXPECT_EQ(pc98::gvram_flip_log(1)[offset], 0x40);
  EXPECT_EQ(pc98::gvram_flip_log(2)[offset], 0x40);
  EXPECT_EQ(pc98::gvram_flip_log(3)[offset], 0);
  // The log spans the planes back to back too. Just two bytes are marked, so the `set_pixel`
  // before the flips left no entry, and the second flip did not cancel the first.
  int logged = 0;
  for (int i = 0; i < pc98::kPlanesBytes; ++i) logged += pc98::gvram_flip_log(0)[i] != 0;
  EXPECT_EQ(logged, 2);
}

TEST_F(Graphics, TestPixelReadsTheBluePlaneOnly) {
  for (int c = 0; c < 16; ++c) {
    set_pixel(300, 100, static_cast<ColourIndex>(c));
    EXPECT_EQ(test_pixel(300, 100), (c & 1) != 0) << c;
    EXPECT_FALSE(test_pixel(299, 100));
    EXPECT_FALSE(test_pixel(301, 100));
  }
}

TEST_F(Graphics, ClearPlanesBlacksEverythingButNotTheText) {
  std::printf("abc");
  // The text has to leave the stdio buffer before `text_row` can find it on the screen.
  std::fflush(stdout);
  std::memset(plane(0), 0xA5, pc98::kPlanesBytes);
  clear_planes();
  EXPECT_EQ(nonzero_bytes(), 0);
  for (int16_t y = 0; y < 400; y += 7) {
    // Steps of 3 in x pass through all eight bit positions of a byte.
    for (int16_t x = 0; x < 640; x += 3) ASSERT_FALSE(test_pixel(x, y));
  }
  EXPECT_EQ(text_row(1), "abc");
}

TEST(GraphicsAcrossBoots, PixelsReachTheScreenFileAndEachNewScreen) {
  TempDir dir;
  const std::string path = dir.file("screen.pc98");
  pc98::BootOptions options;
  options.screen_path = path;
  options.use_script_text = true;
  options.throw_when_used_up = true;
  options.hook_stdio = false;
  options.catch_signals = false;
  pc98::Machine::boot(options);
  ASSERT_TRUE(pc98::Machine::get().screen().is_file_backed());
  set_pixel(639, 399, 15);
  xor_pixel(0, 0, 6);
  // The file is loaded separately below, so the planes are synced to it first.
  pc98::Machine::get().screen().sync();
  ScreenImage image = ScreenImage::load(path);
  EXPECT_EQ(image.colour(639, 399), 15);
  EXPECT_EQ(image.colour(0, 0), 6);
  EXPECT_EQ(image.colour(638, 399), 0);

  // Back on a black screen in memory: the pixel operations follow.
  boot_in_process();
  EXPECT_FALSE(test_pixel(639, 399));
  set_pixel(1, 0, 15);
  EXPECT_EQ(pc98::gvram_plane(0)[0], 0x40);
  EXPECT_EQ(pc98::gvram_plane(3)[0], 0x40);
  EXPECT_TRUE(ScreenImage::load(path).same_picture(image));
}

// A row of dots of any colour from a strided list of bytes: exactly what
// set_pixel with each dot's colour gives, clipping included.
TEST_F(Graphics, TheColouredDotsOfARowAreWhatSetPixelWouldWrite) {
  struct Case {
    int y, x, n;
  };
  // The cases cover partial bytes at both ends, exactly one whole byte (x 8 to 15), a single dot,
  // clipping at either side, rows and runs wholly outside, and a zero count. With x = -5 and n =
  // 20, dots 0 to 14 are visible and the first takes its colour from `on[15]`, so clipping must
  // also advance the source.
  const Case cases[] = {{10, 3, 181}, {7, 8, 8}, {7, 9, 1}, {0, -5, 20}, {399, 630, 20},
                        {5, 640, 3},  {-1, 0, 50}, {400, 0, 50}, {3, -30, 20}, {4, 0, 0}};
  uint8_t on[3 * 200];
  // A fixed seed makes the colours the same on each run; the unsigned arithmetic wraps by
  // definition.
  uint32_t seed = 7;
  for (uint8_t& b : on) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>((seed >> 16) % 16);
  }
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.y) + "," + std::to_string(k.x) + "," + std::to_string(k.n));
    uint8_t* base = plane(0);
    for (int i = 0; i < pc98::kPlanesBytes; ++i) base[i] = static_cast<uint8_t>(i * 37 + (i >> 7));
    // `expected` holds the background, not the result. It is put back after the `set_pixel` pass
    // so that both passes start from the same bytes; `reference` holds what that pass produced.
    std::vector<uint8_t> expected(base, base + pc98::kPlanesBytes);
    for (int i = 0; i < k.n; ++i) set_pixel(static_cast<int16_t>(k.x + i), static_cast<int16_t>(k.y), on[3 * i]);
    std::vector<uint8_t> reference(base, base + pc98::kPlanesBytes);
    std::memcpy(base, expected.data(), expected.size());
    set_dots_colours(static_cast<int16_t>(k.y), static_cast<int16_t>(k.x), static_cast<int16_t>(k.n), on, 3);
    // Visible dots are also checked against the source list itself, so agreement between the two
    // passes is not the only evidence.
    for (int i = 0; i < k.n; ++i) {
      const int x = k.x + i;
      if (x >= 0 && x < 640 && k.y >= 0 && k.y < 400) {
        ASSERT_EQ(pixel_colour(static_cast<int16_t>(x), static_cast<int16_t>(k.y)), on[3 * i]) << x;
      }
    }
    EXPECT_TRUE(std::memcmp(base, reference.data(), reference.size()) == 0);
  }
}

}  // namespace
