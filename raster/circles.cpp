// Circles in set and XOR mode (the walk is draw_circle in raster/plot.h).
#include "raster/figures.h"
#include "raster/plot.h"

void circle_set(int16_t cx, int16_t cy, int16_t r, ColourIndex colour) {
  with_colour<SetDots>(colour, [&](auto dots) { draw_circle(dots, cx, cy, r); });
}

void circle_xor(int16_t cx, int16_t cy, int16_t r, ColourIndex colour) {
  with_xor(colour, [&](auto dots) { draw_circle(dots, cx, cy, r); });
}
