// The mouse calls of the screen layer: the cursor pattern built from a shape
// text, the hot spot, and what the driver reports and keeps.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "pc98/machine.h"
#include "screen/mouse.h"
#include "tests/support/harness.h"

using namespace testing_support;

namespace {

// Feeds shape texts to `mouse_set_shape` and checks the resulting `cursor_bitmap` and the driver's
// state, then checks the calls that read, show, colour and confine the pointer. A shape is 16
// columns by 32 rows of characters, row by row, and becomes 64 bytes, two per row with bit 7
// leftmost. Each test boots first, and where pointer input matters the boot script supplies it.
std::string blank_shape() { return std::string(512, ' '); }

void put(std::string& shape, int col, int row, char ch) { shape[16 * row + col] = ch; }

bool bit(int col, int row) { return cursor_bitmap[2 * row + col / 8] & (0x80 >> (col % 8)); }

int set_bits() {
  int n = 0;
  for (uint8_t b : cursor_bitmap) n += __builtin_popcount(b);
  return n;
}

// Looks the driver up on each call, so it follows the machine of the latest boot.
const pc98::MouseDriver& driver() { return pc98::Machine::get().mouse(); }

}  // namespace

TEST(MouseShape, AllSpacesGiveAnEmptyPatternAndTheTopLeftHotSpot) {
  boot_in_process();
  // All 512 dots are set first, so any bit or byte the next call failed to rebuild would still be
  // there.
  std::string full(512, '@');
  mouse_set_shape(full.c_str());  // an earlier shape leaves nothing behind
  EXPECT_EQ(set_bits(), 512);
  mouse_set_shape(blank_shape().c_str());
  EXPECT_EQ(set_bits(), 0);
  EXPECT_EQ(driver().hot_col, 0);
  EXPECT_EQ(driver().hot_row, 0);
  EXPECT_EQ(std::memcmp(driver().pattern.data(), cursor_bitmap, 64), 0);
}

TEST(MouseShape, PlusInRowOneMarksTheHotSpotOnASetDot) {
  boot_in_process();
  std::string s = blank_shape();
  put(s, 0, 1, '+');
  mouse_set_shape(s.c_str());
  EXPECT_EQ(driver().hot_col, 0);
  EXPECT_EQ(driver().hot_row, 1);
  EXPECT_EQ(cursor_bitmap[2], 0x80);
  EXPECT_EQ(set_bits(), 1);
}

// Both marks set the hot spot, and the later one in reading order counts: index 16 * 9 + 12 = 156
// comes after 16 * 3 + 5 = 53. Only the '+' leaves a dot.
TEST(MouseShape, LastMarkWinsAndXStaysClear) {
  boot_in_process();
  std::string s = blank_shape();
  put(s, 5, 3, '+');
  put(s, 12, 9, 'x');
  mouse_set_shape(s.c_str());
  EXPECT_EQ(driver().hot_col, 12);
  EXPECT_EQ(driver().hot_row, 9);
  EXPECT_TRUE(bit(5, 3));
  EXPECT_FALSE(bit(12, 9));
  EXPECT_EQ(set_bits(), 1);
}

TEST(MouseShape, EveryCharacterButSpaceAndXSetsItsDot) {
  // The capital 'X' is an ordinary setter; just the small 'x' marks without a dot.
  boot_in_process();
  const std::string setters = "@+.#0aXo*-|";
  for (char ch : setters) {
    std::string s = blank_shape();
    put(s, 9, 31, ch);
    mouse_set_shape(s.c_str());
    EXPECT_TRUE(bit(9, 31)) << "'" << ch << "'";
    // Column 9 of row 31 is the second byte of the row, second bit.
    EXPECT_EQ(cursor_bitmap[63], 0x40) << "'" << ch << "'";
    EXPECT_EQ(set_bits(), 1) << "'" << ch << "'";
  }
}

TEST(MouseShape, RowsAndColumnsLandInTheirBytes) {
  boot_in_process();
  std::string s = blank_shape();
  put(s, 0, 0, '@');    // byte 0, 0x80
  put(s, 7, 0, '@');    // byte 0, 0x01
  put(s, 8, 0, '@');    // byte 1, 0x80
  put(s, 15, 15, '@');  // byte 31, 0x01: the last of the first half
  put(s, 0, 16, '@');   // byte 32, 0x80: the first of the second half
  mouse_set_shape(s.c_str());
  EXPECT_EQ(cursor_bitmap[0], 0x81);
  EXPECT_EQ(cursor_bitmap[1], 0x80);
  EXPECT_EQ(cursor_bitmap[31], 0x01);
  EXPECT_EQ(cursor_bitmap[32], 0x80);
  EXPECT_EQ(set_bits(), 5);
}

// Reading must stop at the terminating zero, and the remaining 509 positions count as spaces. The
// two '@' give 0x80 | 0x40 = 0xC0.
TEST(MouseShape, ShortTextReadsAsClearDotsAfterItsEnd) {
  boot_in_process();
  mouse_set_shape("@@x");
  EXPECT_EQ(cursor_bitmap[0], 0xC0);
  EXPECT_EQ(set_bits(), 2);
  EXPECT_EQ(driver().hot_col, 2);
  EXPECT_EQ(driver().hot_row, 0);
}

TEST(MouseCalls, BothButtonsDownAreBothReported) {
  // Each `mouse_read` takes the next script line, so the second read sees the same place with both
  // buttons released.
  boot_in_process("mouse 3 4 left right\nmouse 3 4\n");
  int16_t x, y;
  bool l, r;
  mouse_read(&x, &y, &l, &r);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
  EXPECT_TRUE(l);
  EXPECT_TRUE(r);
  mouse_read(&x, &y, &l, &r);
  EXPECT_FALSE(l);
  EXPECT_FALSE(r);
}

TEST(MouseCalls, ShowIsAFlag) {
  boot_in_process();
  EXPECT_TRUE(mouse_present());
  EXPECT_FALSE(driver().shown);
  mouse_show(true);
  // Showing twice and hiding once must end hidden; a nesting counter would still stand at one.
  mouse_show(true);
  EXPECT_TRUE(driver().shown);
  mouse_show(false);
  EXPECT_FALSE(driver().shown);
  mouse_show(true);
  EXPECT_TRUE(driver().shown);
}

TEST(MouseCalls, ColourReachesTheDriver) {
  boot_in_process();
  for (int16_t sel : {0, 2, 1}) {
    mouse_set_colour(sel);
    EXPECT_EQ(driver().colour, sel);
  }
}

TEST(MouseCalls, RangeCallsConfineThePointer) {
  boot_in_process("mouse 700 -5\nmouse 150 300\n");
  // The arguments are min x, min y, max x, max y, both ends included. The scripted (700, -5) is
  // pulled to (200, 250), while (150, 300) lies inside and passes unchanged.
  mouse_set_range(100, 250, 200, 350);
  int16_t x, y;
  bool l, r;
  mouse_read(&x, &y, &l, &r);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 250);
  mouse_read(&x, &y, &l, &r);
  EXPECT_EQ(x, 150);
  EXPECT_EQ(y, 300);
  mouse_set_range(0, 0, 639, 399);
  EXPECT_EQ(driver().min_x, 0);
  EXPECT_EQ(driver().min_y, 0);
  EXPECT_EQ(driver().max_x, 639);
  EXPECT_EQ(driver().max_y, 399);
}
