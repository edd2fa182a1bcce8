// Region capture: main-menu entry 1.
#pragma once

#include <cstdint>

void figure_to_data();
void erase_region(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
