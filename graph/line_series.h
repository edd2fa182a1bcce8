// The drawers of the line graph: columns 2..N of a data file are series
// over column 1, each drawn as straight lines from point to point with a
// circle of radius 2 on every point, all in colour 15.
#pragma once

#include <cstdint>

// One pass over the file in groups of `columns` (2..5) numbers: the first
// group's points as dots, every later group's joined to the group before
// (all its lines first), then a circle on each of the group's points. A
// point beyond the 16-bit range is dropped with the lines to it. A file
// that no longer opens ends the program ("Can't open", status 1).
void plot_series(int columns, const char* name, int16_t left, int16_t right, int16_t top, int16_t bottom,
                 double x_max, double y_max);
