// Reading a picture file for load: only a regular file of a sane size, its
// headers checked before a decoder sees it, decoded by libpng (PNG), or by
// SDL2_image (the other formats) in a process of its own, bounded in memory
// and time; the decoders' own messages never reach the terminal, so that no
// decoder's fault can take the command with it.
#pragma once

#include <cstddef>
#include <string>

#include "raster/decoded_picture.h"

// A picture file larger than this is not read.
inline constexpr size_t kPictureFileMaxBytes = size_t{512} << 20;

// Reads the file at path into bytes. A directory, a named pipe, a device or
// a file larger than kPictureFileMaxBytes is refused without waiting: false
// with the reason in `error`.
bool read_picture_file(const char* path, std::string& bytes, std::string& error);

// Decodes the picture in bytes (type: the file name's extension, the only
// hint for formats without a signature, or nullptr). A picture that is too
// large (see picture_header.h), damaged or of no known format gives false
// and the reason in `error`; so does one that holds a larger picture than its
// header says, and one whose decoder crashes or, whatever the header says,
// takes more than 256 MB, 2 s of processor time or 10 s (see picture_file.cpp).
// Nothing is printed. The picture comes back
// as 8-bit RGBA, or as indices into a palette (its transparent entry of
// alpha 0) for a picture of up to 256 colours.
bool decode_picture(const std::string& bytes, const char* type, DecodedPicture& out, std::string& error);

// The picture file at path, read and decoded; refuses the command when it
// cannot be.
DecodedPicture load_picture(const char* path);
