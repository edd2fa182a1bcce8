// The console control sequences, written through stdout for the console to
// carry out.
#include "screen/console.h"

#include <cstdio>

void clear_text() { std::fputs("\033[2J", stdout); }

void locate(int16_t col, int16_t row) { std::printf("\033[%d;%dH", row, col); }

void put_spaces(int16_t n) {
  for (int16_t i = 0; i < n; ++i) std::putchar(' ');
}

void text_cursor_on() { std::fputs("\033[>5l", stdout); }
void text_cursor_off() { std::fputs("\033[>5h", stdout); }
void fkey_line_off() { std::fputs("\033[>1h", stdout); }
void fkey_line_on() { std::fputs("\033[>1l", stdout); }
void attr_normal() { std::fputs("\033[m", stdout); }
void attr_blue() { std::fputs("\033[7;34m", stdout); }
void attr_red() { std::fputs("\033[7;31m", stdout); }
void attr_magenta() { std::fputs("\033[7;35m", stdout); }
void attr_green() { std::fputs("\033[7;32m", stdout); }
void attr_cyan() { std::fputs("\033[7;36m", stdout); }
void attr_yellow() { std::fputs("\033[7;33m", stdout); }
void attr_white() { std::fputs("\033[7;37m", stdout); }
void attr_blink_red() { std::fputs("\033[5;7;31m", stdout); }
void attr_blink_magenta() { std::fputs("\033[5;7;35m", stdout); }

void colour_block(int16_t col, int16_t row, int16_t width, int16_t height, int16_t colour) {
  static void (*const attribute[8])() = {nullptr,     attr_blue, attr_red,    attr_magenta,
                                         attr_green,  attr_cyan, attr_yellow, attr_white};
  // Only the seven block colours have an attribute; anything else would
  // paint in whatever attribute happens to be set, so nothing is painted.
  if (colour < 1 || colour > 7) return;
  attribute[colour]();
  for (int16_t k = 0; k < height; ++k) {
    locate(col, static_cast<int16_t>(row + k));
    put_spaces(width);
  }
  attr_normal();
}
