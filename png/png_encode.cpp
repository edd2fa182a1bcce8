/*
 * Turns a picture in memory into PNG bytes by giving libpng callbacks in place of a file. The
 * write and error callbacks share one Output, reached through libpng's own pointers. Header,
 * palette, rows and end go out in that order, and an error in any of these steps jumps back to the
 * setjmp in encode.
 */
#include "png/png_encode.h"

#include <png.h>

#include <cstdio>

namespace {

struct Output {
  std::string* bytes;
  char reason[200];
};

void append(png_structp png, png_bytep data, size_t size) {
  auto* out = static_cast<Output*>(png_get_io_ptr(png));
  out->bytes->append(reinterpret_cast<const char*>(data), size);
}

void no_flush(png_structp) {}

// libpng's messages are kept for the caller, never printed.
void keep_error(png_structp png, png_const_charp message) {
  auto* out = static_cast<Output*>(png_get_error_ptr(png));
  std::snprintf(out->reason, sizeof out->reason, "%s", message);
  // An error handler must not return to libpng.
  png_longjmp(png, 1);
}
void ignore_warning(png_structp, png_const_charp) {}

// libpng reports its errors by longjmp: nothing here has a destructor that
// one could skip (the string is the caller's, grown by append alone).
bool encode(const PngPicture& p, Output& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, keep_error, ignore_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // A later libpng error arrives here again with a nonzero value, so both failures release through
  // the same call.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, append, no_flush);
  int depth = 8, type = PNG_COLOR_TYPE_RGB;
  if (p.dots == PngDots::grey_1) {
    depth = 1;
    type = PNG_COLOR_TYPE_GRAY;
  } else if (p.dots == PngDots::palette_4) {
    depth = 4;
    type = PNG_COLOR_TYPE_PALETTE;
  }
  png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), depth, type,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (p.dots == PngDots::palette_4) {
    png_color colours[16];
    // Held to 1..16 to stay within colours; a size of 0 still reads palette[0], so one entry must
    // exist.
    const int n = p.palette_size < 1 ? 1 : p.palette_size > 16 ? 16 : p.palette_size;
    for (int i = 0; i < n; ++i) {
      // The casts keep the low byte: 0x123456 gives 0x12, 0x34, 0x56.
      colours[i].red = static_cast<png_byte>(p.palette[i] >> 16);
      colours[i].green = static_cast<png_byte>(p.palette[i] >> 8);
      colours[i].blue = static_cast<png_byte>(p.palette[i]);
    }
    png_set_PLTE(png, info, colours, n);
  }
  png_write_info(png, info);
  for (int y = 0; y < p.height; ++y)
    png_write_row(png, const_cast<png_bytep>(p.rows + static_cast<size_t>(y) * p.pitch));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool encode_png(const PngPicture& picture, std::string& png, std::string& error) {
  png.clear();
  Output out{&png, "libpng cannot make it"};
  if (encode(picture, out)) return true;
  // Drops whatever part of the file was appended before the error.
  png.clear();
  error = out.reason;
  return false;
}
