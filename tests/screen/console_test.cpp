// The console control operations: the exact bytes each one sends, and what
// they leave on the machine's text screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "pc98/machine.h"
#include "screen/console.h"
#include "tests/support/harness.h"

using namespace testing_support;

namespace {

// Everything the call writes to stdout, byte for byte.
std::string bytes_of(const std::function<void()>& call) {
  std::fflush(stdout);
  char* buf = nullptr;
  size_t len = 0;
  // The stream keeps its bytes in memory it allocates itself; buf and len are only valid after a
  // flush or a close, and the buffer is the caller's to free.
  FILE* capture = open_memstream(&buf, &len);
  FILE* saved = stdout;
  // Only output that goes through stdout is caught. The call must return normally, since a throw
  // would skip the line that puts the saved stream back.
  stdout = capture;
  call();
  std::fflush(capture);
  stdout = saved;
  std::fclose(capture);
  // Built from the length, not up to a terminator, so a zero byte in the output would still show
  // in the comparison. The copy has to be made before the buffer is freed.
  std::string out(buf, len);
  std::free(buf);
  return out;
}

struct BytesCase {
  const char* name;
  std::function<void()> call;
  std::string bytes;
};

// The attribute is sent once, then each row gets its own cursor move and a run of spaces, and one
// reset ends it. For column 2, row 3, size 1 by 1 in blue that is ESC[7;34m, ESC[3;2H, one space,
// ESC[m. With height 0 only the attribute and the reset remain.
std::string block_bytes(const char* attr, int col, int row, int width, int height) {
  std::string s = attr;
  for (int k = 0; k < height; ++k) {
    s += "\033[" + std::to_string(row + k) + ";" + std::to_string(col) + "H" + std::string(width, ' ');
  }
  return s + "\033[m";
}

TEST(Console, EachOperationWritesExactlyItsBytes) {
  // A block with no rows still sends its attribute and the reset, while a colour outside 1 to 7
  // sends nothing at all. The two switches run against intuition: l shows the cursor or the key
  // line and h hides it.
  const BytesCase cases[] = {
      {"clear_text", clear_text, "\033[2J"},
      {"locate(10, 9)", [] { locate(10, 9); }, "\033[9;10H"},  // row first
      {"locate(80, 25)", [] { locate(80, 25); }, "\033[25;80H"},
      {"put_spaces(0)", [] { put_spaces(0); }, ""},
      {"put_spaces(-3)", [] { put_spaces(-3); }, ""},
      {"put_spaces(5)", [] { put_spaces(5); }, "     "},
      {"text_cursor_on", text_cursor_on, "\033[>5l"},
      {"text_cursor_off", text_cursor_off, "\033[>5h"},
      {"fkey_line_off", fkey_line_off, "\033[>1h"},
      {"fkey_line_on", fkey_line_on, "\033[>1l"},
      {"attr_normal", attr_normal, "\033[m"},
      {"attr_blue", attr_blue, "\033[7;34m"},
      {"attr_red", attr_red, "\033[7;31m"},
      {"attr_magenta", attr_magenta, "\033[7;35m"},
      {"attr_green", attr_green, "\033[7;32m"},
      {"attr_cyan", attr_cyan, "\033[7;36m"},
      {"attr_yellow", attr_yellow, "\033[7;33m"},
      {"attr_white", attr_white, "\033[7;37m"},
      {"attr_blink_red", attr_blink_red, "\033[5;7;31m"},
      {"attr_blink_magenta", attr_blink_magenta, "\033[5;7;35m"},
      {"colour_block red", [] { colour_block(8, 8, 53, 4, 2); }, block_bytes("\033[7;31m", 8, 8, 53, 4)},
      {"colour_block blue", [] { colour_block(2, 3, 1, 1, 1); }, block_bytes("\033[7;34m", 2, 3, 1, 1)},
      {"colour_block magenta", [] { colour_block(1, 1, 2, 2, 3); }, block_bytes("\033[7;35m", 1, 1, 2, 2)},
      {"colour_block green", [] { colour_block(1, 1, 2, 1, 4); }, block_bytes("\033[7;32m", 1, 1, 2, 1)},
      {"colour_block cyan", [] { colour_block(1, 1, 2, 1, 5); }, block_bytes("\033[7;36m", 1, 1, 2, 1)},
      {"colour_block yellow", [] { colour_block(1, 1, 2, 1, 6); }, block_bytes("\033[7;33m", 1, 1, 2, 1)},
      {"colour_block white", [] { colour_block(1, 1, 2, 1, 7); }, block_bytes("\033[7;37m", 1, 1, 2, 1)},
      {"colour_block no rows", [] { colour_block(5, 5, 3, 0, 2); }, "\033[7;31m\033[m"},
      {"colour_block no colour", [] { colour_block(5, 5, 3, 2, 0); }, ""},
      {"colour_block colour 8", [] { colour_block(5, 5, 3, 2, 8); }, ""},
  };
  for (const BytesCase& c : cases) EXPECT_EQ(bytes_of(c.call), c.bytes) << c.name;
}

TEST(Console, ColourBlockPaintsItsRectangleAndLeavesAttributesNormal) {
  boot_in_process();
  const pc98::TextScreen& text = pc98::Machine::get().text();
  colour_block(8, 8, 53, 4, 2);
  // Printed without a locate, so its cell shows both where the block left the cursor and which
  // attribute is then in force.
  std::printf("x");
  std::fflush(stdout);
  // The block covers columns 8 to 60 (8 + 53 - 1) and rows 8 to 11 (8 + 4 - 1). The scan also
  // takes in a border around it, to catch a block that paints too far; the x at column 61 of row
  // 11 is the one exception.
  for (int row = 7; row <= 12; ++row) {
    for (int col = 7; col <= 62; ++col) {
      const pc98::Cell& cell = text.at(col, row);
      bool inside = row >= 8 && row <= 11 && col >= 8 && col <= 60;
      if (inside) {
        EXPECT_EQ(cell.kind, pc98::CellKind::single) << col << "," << row;
        EXPECT_EQ(cell.code, ' ');
        // The cell holds the colour number that was passed in, 2, although the escape sequence for
        // it says 31.
        EXPECT_EQ(cell.attr, pc98::kAttrReverse | 2) << col << "," << row;
      } else if (!(row == 11 && col == 61)) {
        EXPECT_EQ(cell.kind, pc98::CellKind::empty) << col << "," << row;
      }
    }
  }
  // The cursor was left after the last space; what follows is normal.
  EXPECT_EQ(text.at(61, 11).code, 'x');
  EXPECT_EQ(text.at(61, 11).attr, pc98::kAttrNormal);
}

TEST(Console, LocatePlacesTheNextTextAtColumnAndRow) {
  boot_in_process();
  locate(10, 9);
  std::printf("A");
  locate(1, 25);
  std::printf("B");
  std::fflush(stdout);
  // Nine blanks before the A put it in column 10, so a swap of column and row would fail here.
  EXPECT_EQ(text_row(9), "         A");
  EXPECT_EQ(text_row(25), "B");
  EXPECT_EQ(text_row(10), "");
}

TEST(Console, ClearAndSwitchesReachTheTextScreen) {
  boot_in_process();
  const pc98::TextScreen& text = pc98::Machine::get().text();
  locate(30, 12);
  std::printf("menu");
  // The q printed next is the whole dump, with no padding before it: the clear removes the menu
  // text and also brings the cursor home from row 12.
  clear_text();
  std::printf("q");
  text_cursor_off();
  fkey_line_off();
  std::fflush(stdout);
  EXPECT_EQ(text_dump(), "q");
  EXPECT_FALSE(text.cursor_visible);
  EXPECT_FALSE(text.fkey_line_visible);
  // Switched on only after both were seen off, so these checks cannot pass merely because the
  // flags start out true.
  text_cursor_on();
  fkey_line_on();
  std::fflush(stdout);
  EXPECT_TRUE(text.cursor_visible);
  EXPECT_TRUE(text.fkey_line_visible);
}

}  // namespace
