// How the text of a sprite data file is built from the blue plane of a
// screen (80 bytes a row, bit 0x80 the leftmost dot of a byte): rows that
// run along the screen's rows are written eight marks at a time from a
// table indexed by the plane byte; rows that run down its columns dot by
// dot.
#pragma once

#include <cstdint>
#include <string>

#include "sprite/format/transform.h"

std::string sprite_data_build(const char* macro, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                              SpriteTransform transform, const uint8_t* blue_plane);
