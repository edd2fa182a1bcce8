// The pixel operations the figures draw with, taking coordinates wider than
// 16 bits: a point outside the screen is dropped here, before it is narrowed,
// so that a sum such as cx - r can never wrap round onto the screen.
#pragma once

#include "screen/graphics.h"

using PlotFn = void (*)(int16_t x, int16_t y, ColourIndex colour);

inline bool on_screen(int x, int y) {
  return x >= 0 && x < kScreenW && y >= 0 && y < kScreenH;
}

inline void plot(PlotFn op, int x, int y, ColourIndex colour) {
  if (on_screen(x, y)) op(static_cast<int16_t>(x), static_cast<int16_t>(y), colour);
}
