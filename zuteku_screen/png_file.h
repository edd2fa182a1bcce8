// Writing a picture as a PNG file in one piece.
#pragma once

#include "zuteku_screen/sdl_image.h"

// Encodes the surface as PNG and puts it into the file at path, which is
// replaced only once the new bytes are complete. Refuses the command when
// anything fails.
void write_png_file(SDL_Surface* surface, const char* path);
