// Reading a picture file for load: only a regular file of a sane size, its
// headers checked before a decoder sees it, decoded by SDL2_image in a
// process of its own (bounded in memory and time, its messages kept off the
// terminal), so that no decoder's fault can take the command with it.
#pragma once

#include <cstddef>
#include <string>

#include "zuteku_screen/sdl_image.h"

// A picture file larger than this is not read.
inline constexpr size_t kPictureFileMaxBytes = size_t{512} << 20;

// Reads the file at path into bytes. A directory, a named pipe, a device or
// a file larger than kPictureFileMaxBytes is refused without waiting: false
// with the reason in `error`.
bool read_picture_file(const char* path, std::string& bytes, std::string& error);

// Decodes the picture in bytes (type: the file name's extension, the only
// hint for formats without a signature, or nullptr). A picture that is too
// large (see picture_header.h), damaged or of no known format gives nullptr
// and the reason in `error`; so does a decoder that crashes, or takes more
// than 30 s of processor time. Nothing is printed. The picture comes back
// as 8-bit RGBA, or as indices into a palette (with its transparent entry
// as the colour key) for a picture of up to 256 colours; its dots stay
// valid until decode_picture is called again.
SDL_Surface* decode_picture(const std::string& bytes, const char* type, std::string& error);

// The picture file at path, read and decoded; refuses the command when it
// cannot be.
SDL_Surface* load_picture(const char* path);
