// Lines, rectangles and circles, in set mode and in XOR mode.
#pragma once

#include <cstdint>

#include "raster/pixels.h"

void line_set(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ColourIndex colour);
void line_xor(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ColourIndex colour);
void rect_set(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ColourIndex colour);
void rect_xor(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ColourIndex colour);
// Every dot of the box with corners (x1, y1) and (x2, y2), outline included,
// set to colour; the corners may come in any order.
void rect_fill(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ColourIndex colour);
void circle_set(int16_t cx, int16_t cy, int16_t r, ColourIndex colour);
void circle_xor(int16_t cx, int16_t cy, int16_t r, ColourIndex colour);
