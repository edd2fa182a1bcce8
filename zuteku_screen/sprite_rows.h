// render's reading of sprite data: the reader's rules (which lines are rows,
// which characters are dots, a "|" ends the row), but a line is one row
// however long it is. The restore menu, and draw with it, take a line in
// pieces of 644 characters (sprite/format/reader_measure.h); render takes
// pictures wider than that. Neither pass keeps a line in memory.
#pragma once

#include <cstdio>

#include "sprite/format/reader_measure.h"

// Measures the picture from the current position of f: *width the most dots
// of a row, *height the rows. Too large as soon as it is known not to fit in
// max_width x max_height (reading stops there).
Measure measure_rows(FILE* f, int max_width, int max_height, int* width, int* height);

// The drawing pass onto an area of area_width x area_height dots, the file's
// top left dot at (0, 0): the runs of "B" dots go to set. Dots right of the
// area are dropped and rows below it are not read.
void draw_rows(FILE* f, int area_width, int area_height, SpriteRunSetter set, void* context);
