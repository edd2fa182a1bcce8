// Shift-JIS text drawn into the planes from the font ROM, one BIOS font read
// per character, every set font dot a block of mag_x by mag_y screen dots.
#include "screen/font_text.h"

#include <algorithm>
#include <cstring>

#include "raster/plot.h"
#include "screen/bios.h"

namespace {

constexpr uint16_t kAnk16Base = 0x8000;  // single-byte characters as 8x16
constexpr uint16_t kAnk8Base = 0x0000;   // single-byte characters as 8x8

// Positions are carried in int so that a long string or a large
// magnification cannot wrap a position back onto the screen.
// The block is clipped here, in int, and then set a plane byte at a time.
void block(int x, int y, ColourIndex colour, int w, int h) {
  const int x1 = std::max(x, 0), y1 = std::max(y, 0);
  const int x2 = std::min(x + w - 1, kScreenW - 1), y2 = std::min(y + h - 1, kScreenH - 1);
  if (x1 > x2 || y1 > y2) return;
  set_block(static_cast<int16_t>(y1), static_cast<int16_t>(y2), static_cast<int16_t>(x1), static_cast<int16_t>(x2),
            colour);
}

void char_at(int x, int y, uint16_t code, ColourIndex colour, int mag_x, int mag_y) {
  uint8_t buffer[34] = {};
  bios_font_read(code, buffer);
  int length;           // size bytes plus pattern
  int bytes_per_row;
  if (code < 0x1000) {
    length = 10;        // 8x8
    bytes_per_row = 1;
  } else if (code <= 0x8000) {
    length = 34;        // 16x16
    bytes_per_row = 2;
  } else {
    length = 18;        // 8x16
    bytes_per_row = 1;
  }
  for (int b = 2; b < length; b += bytes_per_row) {
    int dx = x;
    for (int k = 0; k < bytes_per_row; ++k) {
      const uint8_t row = buffer[b + k];
      for (int bit = 7; bit >= 0; --bit) {
        if (row & (1u << bit)) block(dx, y, colour, mag_x, mag_y);
        dx += mag_x;
      }
    }
    y += mag_y;
  }
}

}  // namespace

void dot_block(int16_t x, int16_t y, ColourIndex colour, int16_t w, int16_t h) {
  block(x, y, colour, w, h);
}

void draw_char(int16_t x, int16_t y, uint16_t code, ColourIndex colour, int16_t mag_x, int16_t mag_y) {
  char_at(x, y, code, colour, mag_x, mag_y);
}

void draw_text(int16_t x, int16_t y, const char* text, ColourIndex colour, int16_t mag_x, int16_t mag_y) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  const size_t length = std::strlen(text);
  uint16_t ank_base = kAnk16Base;
  if (mag_x < 1 || mag_y < 1) {
    mag_x = 1;
    mag_y = 1;
    ank_base = kAnk8Base;
  }
  int cx = x;
  for (size_t i = 0; i < length; ++i) {
    int step;
    if (is_sjis_lead(bytes[i])) {
      // A lead byte at the very end pairs with the terminating zero, and the
      // walk ends after it.
      const uint16_t code = static_cast<uint16_t>((bytes[i] << 8) | bytes[i + 1]);
      char_at(cx, y, sjis_to_jis(code), colour, mag_x, mag_y);
      ++i;
      step = 16 * mag_x;
    } else {
      char_at(cx, y, static_cast<uint16_t>(ank_base + bytes[i]), colour, mag_x, mag_y);
      step = 8 * mag_x;
    }
    cx += step;
  }
}
