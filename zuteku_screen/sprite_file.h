// Sprite data files as sprite and convert write them: the options they
// share, and the file written whole with the writer's own bytes.
#pragma once

#include <cstdint>

#include "sprite/format/sprite_data.h"

// Reads --transform T (or --transform=T) and --size W,H (or --size=W,H) at
// argv[*i], moving *i past a value; false when the word is neither.
// Refuses a bad value.
bool sprite_file_option(int argc, char** argv, int* i, SpriteTransform* transform, const char** size);

// Writes the region (x1, y1)-(x2, y2) of the planes to file as sprite data,
// the macro named after the file (a name that is not letters only is warned
// about on stderr, and written all the same). Refuses the command when the
// file cannot be written.
void write_sprite_file(const char* file, int16_t x1, int16_t y1, int16_t x2, int16_t y2, SpriteTransform transform,
                       const uint8_t* planes, const char* size);
