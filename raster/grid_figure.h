// The grid overlay's dots: dotted lines every `spacing` dots plus the bottom
// and right edge lines, all by XOR. No state: drawing the same grid twice
// leaves the screen as it was.
#pragma once

#include <cstdint>

#include "raster/pixels.h"

void grid_xor(int16_t spacing, ColourIndex colour);
void dotted_hline(int16_t y, ColourIndex colour, int16_t step);
void dotted_vline(int16_t x, ColourIndex colour, int16_t step);
