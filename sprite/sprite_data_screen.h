// Sprite data read from the machine's own graphics planes.
#pragma once

#include <cstdint>
#include <string>

#include "sprite/format/sprite_data.h"

// The text of a sprite data file for the ordered region (x1 <= x2, y1 <= y2)
// in the given transform, every line ending in CR LF. A dot is set where
// test_pixel sees it: only the blue plane counts.
std::string sprite_data(const char* macro, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                        SpriteTransform transform);
