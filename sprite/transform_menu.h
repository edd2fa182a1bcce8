// The transform menu of region capture.
#pragma once

#include <cstdint>

// Draws the menu, reads one key and writes or erases the ordered region, or
// does nothing for any other key.
void transform_menu(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
