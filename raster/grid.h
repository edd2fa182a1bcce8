// The grid overlay, drawn entirely by XOR.
#pragma once

#include <cstdint>

#include "screen/graphics.h"

// The colour every caller draws the grid in: it flips the blue, green and
// intensity planes.
inline constexpr ColourIndex kGridColour = 13;

void draw_grid(int16_t spacing, ColourIndex colour);
void dotted_hline(int16_t y, ColourIndex colour, int16_t step);
void dotted_vline(int16_t x, ColourIndex colour, int16_t step);
