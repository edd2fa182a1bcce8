// Straight lines in set and XOR mode (the walk is draw_line in raster/plot.h).
#include "raster/figures.h"
#include "raster/plot.h"

void line_set(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ColourIndex colour) {
  with_colour<SetDots>(colour, [&](auto dots) { draw_line(dots, x1, y1, x2, y2); });
}

void line_xor(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ColourIndex colour) {
  with_xor(colour, [&](auto dots) { draw_line(dots, x1, y1, x2, y2); });
}
