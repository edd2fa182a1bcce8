// PNG pictures decoded by libpng itself: no SDL2_image to open for the
// commonest picture files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "raster/decoded_picture.h"

// Decodes the PNG in data[0..size) into out, as SDL2_image reads it: 16-bit
// samples cut to their high byte, no gamma applied; palettes and greys
// without transparency stay indexes (a single wholly transparent palette
// entry becomes an index of alpha 0), everything else becomes red, green,
// blue and alpha. False, with libpng's reason in `error`, for a damaged
// file. Prints nothing.
bool decode_png(const uint8_t* data, size_t size, DecodedPicture& out, std::string& error);
