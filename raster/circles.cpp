// Circles by eight-way symmetry. The axis points (first octant step) and the
// diagonal points (where x meets y) are plotted twice, so the XOR circle
// leaves them as they were.
#include "raster/figures.h"
#include "raster/plot.h"

namespace {

void circle(PlotFn op, int cx, int cy, int r, ColourIndex colour) {
  int x = r, y = 0, d = r;
  while (x >= y) {
    plot(op, cx + x, cy + y, colour);
    plot(op, cx + x, cy - y, colour);
    plot(op, cx - x, cy + y, colour);
    plot(op, cx - x, cy - y, colour);
    plot(op, cx + y, cy + x, colour);
    plot(op, cx + y, cy - x, colour);
    plot(op, cx - y, cy + x, colour);
    plot(op, cx - y, cy - x, colour);
    d -= y + y + 1;
    if (d < 0) {
      d += x + x - 2;
      --x;
    }
    ++y;
  }
}

}  // namespace

void circle_set(int16_t cx, int16_t cy, int16_t r, ColourIndex colour) {
  circle(set_pixel, cx, cy, r, colour);
}

void circle_xor(int16_t cx, int16_t cy, int16_t r, ColourIndex colour) {
  circle(xor_pixel, cx, cy, r, colour);
}
