// A temporary mark: an XOR figure (or the one saved square) that a run shows
// on the picture only while a tool runs, as the journal records it.
#pragma once

#include <cstdint>

#include "raster/pixels.h"

enum class MarkKind : uint8_t {
  none = 0,
  line = 1,    // (a, b)-(c, d)
  rect = 2,    // the outline with corners (a, b) and (c, d)
  circle = 3,  // centre (a, b), radius c
  grid = 4,    // the grid overlay at spacing a
  corner = 5,  // the reader's placement box: right edge x = a, bottom edge y = b
  square = 6,  // a square of side c at (a, b), saved in the side file
};

struct Mark {
  MarkKind kind = MarkKind::none;
  ColourIndex colour = 0;
  int16_t a = 0, b = 0, c = 0, d = 0;
  bool operator==(const Mark&) const = default;
};

inline Mark line_mark(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ColourIndex colour) {
  return {MarkKind::line, colour, x1, y1, x2, y2};
}
inline Mark rect_mark(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ColourIndex colour) {
  return {MarkKind::rect, colour, x1, y1, x2, y2};
}
inline Mark circle_mark(int16_t cx, int16_t cy, int16_t r, ColourIndex colour) {
  return {MarkKind::circle, colour, cx, cy, r, 0};
}
inline Mark grid_mark(int16_t spacing, ColourIndex colour) { return {MarkKind::grid, colour, spacing, 0, 0, 0}; }
inline Mark corner_mark(int16_t right, int16_t bottom, ColourIndex colour) {
  return {MarkKind::corner, colour, right, bottom, 0, 0};
}
inline Mark square_mark(int16_t px, int16_t py, int16_t side) { return {MarkKind::square, 0, px, py, side, 0}; }

// The mark's XOR figure, drawn once, unjournaled (nothing for a square).
void draw_mark_figure(const Mark& m);
