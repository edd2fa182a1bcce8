// The grid overlay, drawn entirely by XOR.
#pragma once

#include <cstdint>

#include "raster/grid_figure.h"
#include "screen/graphics.h"

// The colour every caller draws the grid in: it flips the blue, green and
// intensity planes.
inline constexpr ColourIndex kGridColour = 13;

// Shows the grid, or takes it off when the same grid is shown.
void draw_grid(int16_t spacing, ColourIndex colour);
