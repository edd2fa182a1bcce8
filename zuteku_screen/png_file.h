// Writing a picture as a PNG file in one piece.
#pragma once

#include "png/png_encode.h"

// Encodes the picture as PNG and puts it into the file at path, which is
// replaced only once the new bytes are complete. Refuses the command when
// anything fails.
void write_png_file(const PngPicture& picture, const char* path);
