// Rectangle outlines as four lines, corner to corner. Each corner ends two
// sides, so the XOR outline leaves its four corners as they were.
#include "raster/figures.h"

void rect_set(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ColourIndex colour) {
  line_set(x1, y1, x1, y2, colour);
  line_set(x1, y2, x2, y2, colour);
  line_set(x2, y2, x2, y1, colour);
  line_set(x2, y1, x1, y1, colour);
}

void rect_xor(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ColourIndex colour) {
  line_xor(x1, y1, x1, y2, colour);
  line_xor(x1, y2, x2, y2, colour);
  line_xor(x2, y2, x2, y1, colour);
  line_xor(x2, y1, x1, y1, colour);
}
