// PNG files made in memory by libpng, at the depth a picture needs: one bit
// of grey a dot, four bits of a palette of up to 16 colours, or 8-bit red,
// green and blue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class PngDots {
  grey_1,     // one bit a dot, the leftmost in the top bit: 0 black, 1 white
  palette_4,  // four bits a dot, the left one in the top half: an index into `palette`
  rgb_8,      // three bytes a dot: red, green, blue
};

struct PngPicture {
  int width = 0, height = 0;
  PngDots dots = PngDots::rgb_8;
  const uint8_t* rows = nullptr;  // `height` rows of `pitch` bytes, each packed as `dots` says
  size_t pitch = 0;
  const uint32_t* palette = nullptr;  // 0xRRGGBB, for palette_4
  int palette_size = 0;               // 1 to 16
};

// The PNG of the picture in `png`. false, with libpng's reason in `error`,
// when it cannot be made (a size PNG cannot hold, memory).
bool encode_png(const PngPicture& picture, std::string& png, std::string& error);
