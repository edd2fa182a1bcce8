// Two points with a rubber band (one selection, or the loop of them that the
// tools run), the point pick, and the ordering of two corners.
#pragma once

#include <cstdint>
#include <functional>

#include "marks/journal.h"

// finish receives a completed selection in click order.
using FigureFn = std::function<void(int16_t x1, int16_t y1, int16_t x2, int16_t y2)>;
// band tells the rubber band for the points so far: the figure that is
// drawn and at once drawn again by XOR, under the journal of marks.
using BandFn = std::function<Mark(int16_t x1, int16_t y1, int16_t x2, int16_t y2)>;

enum class Selection {
  done,       // two points fixed, in click order
  cancelled,  // the right button ended the band; it has been released again
  left,       // the right button came before a first point
};

struct FigurePoints {
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// One selection: the first point with its coordinates shown, the rubber band
// drawn twice on every poll, the second point, and on a cancel the wait for
// the right button to come up. *points is set when the result is done.
Selection select_figure(const BandFn& band, FigurePoints* points);

// Selections one after the other until the right button is pressed while no
// first point is fixed; every completed one goes to finish.
void figure_loop(const BandFn& band, const FigureFn& finish);

// One left click: true with the point where the button went down, false when
// the right button refused the pick.
bool pick_point(int16_t* x, int16_t* y);

// Orders two corners so that (x1, y1) is top left and (x2, y2) bottom right.
void order_corners(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2);
