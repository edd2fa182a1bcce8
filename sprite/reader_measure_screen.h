// The reader's drawing pass onto the machine's own graphics planes.
#pragma once

#include <cstdint>
#include <cstdio>

#include "sprite/format/reader_measure.h"

// Draws the "B" dots of the file on the screen in colour 15 with its top
// left dot at (x, y); "." leaves the screen as it is. Stops below the
// screen's bottom.
void draw_sprite(FILE* f, int16_t x, int16_t y);
