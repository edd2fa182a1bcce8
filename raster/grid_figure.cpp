// The grid overlay's dots. Every crossing lies on a dot of both its lines,
// so it is flipped once more on its own to show like any other grid dot;
// each grid dot is then flipped exactly once and a second call restores the
// screen.
#include "raster/grid_figure.h"

void dotted_hline(int16_t y, ColourIndex colour, int16_t step) {
  if (step < 1) return;  // no dots rather than an endless walk
  // The dots x = 0, step, 2 step, ... gathered eight screen dots at a time:
  // the same flips as one xor_pixel per dot, in far fewer memory writes.
  int x = 0;
  for (int x0 = 0; x0 < kScreenW; x0 += 8) {
    uint8_t dots = 0;
    for (; x < x0 + 8 && x < kScreenW; x += step) dots |= static_cast<uint8_t>(0x80u >> (x - x0));
    xor_dots(static_cast<int16_t>(x0), y, dots, colour);
  }
}

void dotted_vline(int16_t x, ColourIndex colour, int16_t step) {
  if (step < 1) return;
  for (int y = 0; y < kScreenH; y += step) xor_pixel(x, static_cast<int16_t>(y), colour);
}

void grid_xor(int16_t spacing, ColourIndex colour) {
  if (spacing < 1) return;
  const int16_t step = spacing == 10 ? 2 : 4;
  for (int y = 0; y < kScreenH; y += spacing) dotted_hline(static_cast<int16_t>(y), colour, step);
  dotted_hline(kScreenH - 1, colour, step);
  for (int x = 0; x < kScreenW; x += spacing) dotted_vline(static_cast<int16_t>(x), colour, step);
  dotted_vline(kScreenW - 1, colour, step);
  for (int y = 0; y < kScreenH; y += spacing)
    for (int x = 0; x < kScreenW; x += spacing)
      xor_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y), colour);
}
