// The console decoder over any bytes, written in pieces as a program's
// output comes: it never crashes, the cursor stays on the screen, and every
// wide character keeps both of its halves side by side.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "pc98/console_decoder.h"
#include "pc98/text_screen.h"

namespace {

void fail(const char* what, int col, int row) {
  std::fprintf(stderr, "console decoder: %s at column %d, row %d\n", what, col, row);
  std::abort();
}

void check(const pc98::TextScreen& s) {
  if (s.cursor_col < 1 || s.cursor_col > pc98::kTextCols || s.cursor_row < 1 || s.cursor_row > pc98::kTextRows) {
    fail("the cursor is off the screen", s.cursor_col, s.cursor_row);
  }
  for (int row = 1; row <= pc98::kTextRows; ++row) {
    for (int col = 1; col <= pc98::kTextCols; ++col) {
      const pc98::Cell& c = s.at(col, row);
      if (c.kind == pc98::CellKind::wide_left) {
        if (col == pc98::kTextCols || s.at(col + 1, row).kind != pc98::CellKind::wide_right ||
            s.at(col + 1, row).code != c.code) {
          fail("a wide character without its right half", col, row);
        }
      } else if (c.kind == pc98::CellKind::wide_right) {
        if (col == 1 || s.at(col - 1, row).kind != pc98::CellKind::wide_left) {
          fail("a right half without its left half", col, row);
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pc98::TextScreen screen;
  pc98::ConsoleDecoder decoder(screen);
  // The first byte cuts the rest into writes of that many bytes (at least
  // one), as output flushed at odd places arrives.
  if (size == 0) return 0;
  const size_t step = data[0] == 0 ? 1 : data[0];
  for (size_t at = 1; at < size; at += step) {
    decoder.write(reinterpret_cast<const char*>(data) + at, std::min(step, size - at));
    check(screen);
  }
  return 0;
}
