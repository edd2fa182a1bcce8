// Straight lines. The drawing always runs in the increasing direction of the
// major axis, so a line from A to B visits exactly the pixels of the line
// from B to A: an XOR band is removed by either call.
#include <cstdlib>

#include "raster/figures.h"
#include "raster/plot.h"

namespace {

void line(PlotFn op, int x1, int y1, int x2, int y2, ColourIndex colour) {
  const int dx = std::abs(x2 - x1);
  const int dy = std::abs(y2 - y1);
  int s = (x1 < x2 && y1 < y2) ? 1 : -1;

  if (dx > dy) {
    int x = x1, y = y1, end = x2;
    if (x1 > x2) {
      x = x2;
      y = y2;
      end = x1;
      s = (y1 > y2) ? 1 : -1;
    }
    int e = dx / 2;
    for (; x <= end; ++x) {
      plot(op, x, y, colour);
      e -= dy;
      if (e < 0) {
        e += dx;
        y += s;
      }
    }
  } else {
    int x = x1, y = y1, end = y2;
    if (y1 > y2) {
      x = x2;
      y = y2;
      end = y1;
      s = (x1 > x2) ? 1 : -1;
    }
    int e = dy / 2;
    for (; y <= end; ++y) {
      plot(op, x, y, colour);
      e -= dx;
      if (e < 0) {
        e += dy;
        x += s;
      }
    }
  }
}

}  // namespace

void line_set(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ColourIndex colour) {
  line(set_pixel, x1, y1, x2, y2, colour);
}

void line_xor(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ColourIndex colour) {
  line(xor_pixel, x1, y1, x2, y2, colour);
}
