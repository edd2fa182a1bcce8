// The transform menu of region capture.
#pragma once

#include <cstdint>

#include "marks/handle.h"

// Draws the menu, reads one key and writes or erases the ordered region, or
// does nothing for any other key. frame is the region's selection frame.
void transform_menu(MarkHandle& frame, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
