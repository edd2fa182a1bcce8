/*
 * Puts the grid on and off through one mark handle; show(0) only takes it off.
 */
#include "screen/grid.h"

void Grid::show(int16_t spacing) {
  mark_.off();
  if (spacing >= 1) mark_ = mark_on(grid_mark(spacing, kGridColour));
}

void Grid::toggle(int16_t spacing) {
  if (shown()) {
    hide();
  } else {
    show(spacing);
  }
}
