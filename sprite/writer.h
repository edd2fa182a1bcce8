// The sprite data writer.
#pragma once

#include <cstdint>

#include "sprite/format/file_names.h"
#include "sprite/format/transform.h"

// Asks for the file name and writes the region (ordered corners).
void write_sprite(int16_t x1, int16_t y1, int16_t x2, int16_t y2, SpriteTransform transform);
