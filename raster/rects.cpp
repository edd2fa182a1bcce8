// Rectangle outlines as four lines, corner to corner. Each corner ends two
// sides, so the XOR outline leaves its four corners as they were. And filled
// boxes, as blocks of whole plane bytes with masked ends.
#include "raster/figures.h"
#include "raster/plot.h"

#include <utility>

void rect_set(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ColourIndex colour) {
  with_colour<SetDots>(colour, [&](auto dots) { draw_outline(dots, x1, y1, x2, y2); });
}

void rect_xor(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ColourIndex colour) {
  with_xor(colour, [&](auto dots) { draw_outline(dots, x1, y1, x2, y2); });
}

void rect_fill(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ColourIndex colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  set_block(y1, y2, x1, x2, colour);
}
