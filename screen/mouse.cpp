// The mouse driver calls, through int 33h.
#include "screen/mouse.h"

#include "marks/journal.h"
#include "pc98/bios.h"

uint8_t cursor_bitmap[64];

// The call is the driver's reset, not a mere query.
bool mouse_present() {
  pc98::Regs r;
  r.ax = 0x00;
  pc98::int33h(r);
  return r.ax != 0;
}

void mouse_show(bool on) {
  pc98::Regs r;
  r.ax = on ? 0x01 : 0x02;
  pc98::int33h(r);
}

namespace {
uint64_t g_bands_at_last_poll = 0;
bool g_band_between_polls = false;
}  // namespace

// The answer is worked out in mouse_read and holds until the next read: counts of 5, 7 and 7 at
// three polls give true at the second and false at the third.
bool band_between_polls() { return g_band_between_polls; }

void mouse_read(int16_t* x, int16_t* y, bool* left, bool* right) {
  const uint64_t bands = bands_flashed();
  g_band_between_polls = bands != g_bands_at_last_poll;
  g_bands_at_last_poll = bands;
  pc98::Regs r;
  // Left comes back in AX and right in BX, not as bits of one register.
  r.ax = 0x03;
  pc98::int33h(r);
  *x = static_cast<int16_t>(r.cx);
  *y = static_cast<int16_t>(r.dx);
  *left = r.ax != 0;
  *right = r.bx != 0;
}

void mouse_set_colour(int16_t sel) {
  pc98::Regs r;
  r.ax = 0x12;
  r.bx = static_cast<uint16_t>(sel);
  pc98::int33h(r);
}

void mouse_set_shape(const char* shape) {
  int hot_col = 0, hot_row = 0;
  // A text that ends early reads as clear dots from there on, rather than
  // reading past its end.
  bool ended = false;
  for (int r = 0; r < 32; ++r) {
    for (int c = 0; c < 16; ++c) {
      char ch = ' ';
      if (!ended) {
        ch = shape[16 * r + c];
        if (ch == '\0') {
          ended = true;
          ch = ' ';
        }
      }
      // Two bytes a row, leftmost dot in bit 7: row 1, column 10 is byte 3, bit 5 (0x20).
      uint8_t& byte = cursor_bitmap[2 * r + c / 8];
      uint8_t bit = static_cast<uint8_t>(1 << (7 - c % 8));
      if (ch == ' ' || ch == 'x') {
        byte &= static_cast<uint8_t>(~bit);
      } else {
        byte |= bit;
      }
      // '+' is a set dot and 'x' a clear one, both marking the hot spot; the last one read wins,
      // and with none it stays at 0, 0.
      if (ch == '+' || ch == 'x') {
        hot_col = c;
        hot_row = r;
      }
    }
  }
  pc98::Regs regs;
  regs.ax = 0x09;
  regs.bx = static_cast<uint16_t>(hot_col);
  regs.cx = static_cast<uint16_t>(hot_row);
  regs.ptr = cursor_bitmap;
  pc98::int33h(regs);
}

// The arguments come corner by corner, but the driver takes one axis per call, low edge in CX and
// high edge in DX.
void mouse_set_range(int16_t x_min, int16_t y_min, int16_t x_max, int16_t y_max) {
  pc98::Regs r;
  r.ax = 0x10;
  r.cx = static_cast<uint16_t>(x_min);
  r.dx = static_cast<uint16_t>(x_max);
  pc98::int33h(r);
  r = pc98::Regs{};
  r.ax = 0x11;
  r.cx = static_cast<uint16_t>(y_min);
  r.dx = static_cast<uint16_t>(y_max);
  pc98::int33h(r);
}
