// The grid overlay of the drawing menu, drawn entirely by XOR: a temporary
// mark, on the picture while a Grid value holds it.
#pragma once

#include <cstdint>

#include "marks/handle.h"
#include "raster/grid_figure.h"
#include "raster/pixels.h"

// The colour every caller draws the grid in: it flips the blue, green and
// intensity planes.
inline constexpr ColourIndex kGridColour = 13;

class Grid {
 public:
  bool shown() const { return mark_.on(); }
  // Shows the grid at the spacing (nothing below 1); a grid shown before
  // comes off first.
  void show(int16_t spacing);
  void hide() { mark_.off(); }
  // Shows the grid when it is off, takes it off when it is on.
  void toggle(int16_t spacing);
  // The spacing shown, 0 when the grid is off.
  int16_t spacing() const { return shown() ? mark_.mark().a : 0; }

 private:
  MarkHandle mark_;
};
