// Region capture: main-menu entry 1.
#pragma once

#include <cstdint>

#include "marks/handle.h"

void figure_to_data();
// Erases the ordered region under its selection frame, which stays shown.
void erase_region(MarkHandle& frame, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
