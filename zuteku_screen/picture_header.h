// What a picture file's own headers say, read before any decoder sees the
// file: its size in dots, and whether its structure is whole. A decoder
// given a header that claims 65535x65535 dots would ask for gigabytes
// before it finds that the file holds a few bytes.
#pragma once

#include "raster/decoded_picture.h"

#include <cstddef>
#include <cstdint>
#include <string>


struct PictureHeader {
  const char* format = nullptr;  // "PNG", "GIF", "BMP", "JPEG"; nullptr for others
  long width = 0, height = 0;    // as the header says (0 when not known)
  std::string problem;           // empty when the picture may be decoded
};

// The reason given for a picture of this size that is too large.
std::string picture_too_large(long width, long height);

// Looks at the bytes of a picture file. For PNG, GIF, BMP and JPEG it reads
// the size and walks the structure (PNG chunks and their CRCs, GIF blocks to
// the trailer, BMP palette and pixel rows, JPEG segments to the end of the
// image), and names what is wrong: too large, or damaged. Other formats are
// left to their decoder (format nullptr, no problem).
PictureHeader read_picture_header(const uint8_t* data, size_t size);
