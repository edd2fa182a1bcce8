// PNG through libpng's own calls. libpng reports an error by a long jump
// back to the setjmp in read_png, so read_png and what it calls hold no
// object that needs its destructor: everything lives in the caller's
// DecodedPicture and Source.
#include "zuteku_screen/png_picture.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "zuteku_screen/picture_header.h"

namespace {

// Shared by the read and error callbacks as their one context pointer. `at` never passes `size`,
// and `message` stays empty until on_error fills it.
struct Source {
  const uint8_t* data;
  size_t size;
  size_t at;
  char message[160];
};

void read_bytes(png_structp png, png_bytep out, size_t n) {
  Source* s = static_cast<Source*>(png_get_io_ptr(png));
  // Subtracting cannot wrap because at <= size. png_error does not return, so the copy below never
  // runs short of bytes.
  if (s->size - s->at < n) png_error(png, "the file ends early");
  std::memcpy(out, s->data + s->at, n);
  s->at += n;
}

[[noreturn]] void on_error(png_structp png, png_const_charp message) {
  Source* s = static_cast<Source*>(png_get_error_ptr(png));
  // Copied into the caller's Source so that the text outlives the jump; longer messages are cut to
  // 159 characters.
  std::snprintf(s->message, sizeof s->message, "%s", message);
  png_longjmp(png, 1);
}

// Without a handler of its own, libpng would print warnings to stderr.
void on_warning(png_structp, png_const_charp) {}

// Whether a palette's transparency is a single wholly transparent entry
// among opaque ones; its index in *key (-1 for none at all).
bool one_clear_entry(png_structp png, png_infop info, int* key) {
  *key = -1;
  if (!png_get_valid(png, info, PNG_INFO_tRNS)) return true;
  png_bytep trans = nullptr;
  int n = 0;
  png_color_16p values = nullptr;
  png_get_tRNS(png, info, &trans, &n, &values);
  for (int i = 0; i < n; ++i) {
    if (trans[i] == 255) continue;
    // Alphas 255, 0, 255 give key 1; a second 0, or a partial alpha such as 128, gives false and
    // the picture is expanded to RGBA.
    if (trans[i] != 0 || *key >= 0) return false;
    *key = i;
  }
  return true;
}

bool read_png(png_structp png, png_infop info, DecodedPicture* out) {
  // An error in any libpng call below lands here a second time, with `out` perhaps half filled;
  // decode_png then clears it.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, png_get_error_ptr(png), read_bytes);
  png_set_user_limits(png, kPictureMaxSide, kPictureMaxSide);
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, type = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &type, nullptr, nullptr, nullptr);
  // Each side has passed the limit by now, but their product still has to be bounded before the
  // pixels are allocated.
  if (static_cast<long>(w) * static_cast<long>(h) > kPictureMaxDots) png_error(png, "too many dots");

  png_set_strip_16(png);
  // Gives samples of 1, 2 or 4 bits a byte each, so an indexed row is w bytes.
  png_set_packing(png);
  const int passes = png_set_interlace_handling(png);
  int key = -1;
  const bool has_trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (type == PNG_COLOR_TYPE_PALETTE) {
    out->indexed = one_clear_entry(png, info, &key);
  } else if (type == PNG_COLOR_TYPE_GRAY && !has_trns) {
    out->indexed = true;
    // Scales samples to the full range, so a 4-bit 5 becomes 85 and each index equals its grey
    // level in the palette below.
    png_set_expand_gray_1_2_4_to_8(png);
  }
  // Colour types other than palette and plain grey leave `indexed` untouched, so `out` must arrive
  // with it false.
  if (!out->indexed) {
    png_set_expand(png);  // palette to RGB, grey to 8 bits, tRNS to alpha
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  // Has to follow every transformation above: the row size read next is the one after them.
  png_read_update_info(png, info);
  out->width = static_cast<int>(w);
  out->height = static_cast<int>(h);
  out->pitch = png_get_rowbytes(png, info);
  if (out->pitch != static_cast<size_t>(w) * (out->indexed ? 1 : 4)) png_error(png, "unexpected row layout");

  if (type == PNG_COLOR_TYPE_PALETTE) {
    png_colorp entries = nullptr;
    int n = 0;
    if (png_get_PLTE(png, info, &entries, &n)) {
      out->colours = n;
      for (int i = 0; i < n && i < 256; ++i)
        out->palette[i] = {entries[i].red, entries[i].green, entries[i].blue, static_cast<uint8_t>(i == key ? 0 : 255)};
    }
  } else if (out->indexed) {
    out->colours = 256;
    for (int i = 0; i < 256; ++i) {
      const auto v = static_cast<uint8_t>(i);
      out->palette[i] = {v, v, v, 255};
    }
  }
  out->pixels.resize(out->pitch * h);
  // An interlaced picture takes 7 passes over the same rows, each adding its own dots to those
  // already there, so the buffer must be kept between passes.
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, out->pixels.data() + y * out->pitch, nullptr);
  return true;
}

}  // namespace

bool decode_png(const uint8_t* data, size_t size, DecodedPicture& out, std::string& error) {
  Source source{data, size, 0, {}};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, on_error, on_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "out of memory";
    return false;
  }
  const bool ok = read_png(png, info, &out);
  // The libpng structs belong to this function, so they are freed here whether read_png finished
  // or jumped out.
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    error = source.message[0] ? source.message : "it is not a whole PNG picture";
    out = DecodedPicture{};
  }
  return ok;
}
