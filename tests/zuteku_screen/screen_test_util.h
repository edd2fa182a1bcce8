// Reading back the PNGs that zuteku-screen writes, for the tests.
#pragma once

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace screen_test {

// The red, green and blue of each pixel of a PNG, row by row.
struct Rgb {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline Rgb read_png(const std::string& path) {
  Rgb out;
  SDL_Surface* s = IMG_Load(path.c_str());
  if (s == nullptr) {
    ADD_FAILURE() << "cannot read " << path << ": " << IMG_GetError();
    return out;
  }
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  out.width = c->w;
  out.height = c->h;
  for (int y = 0; y < c->h; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(c->pixels) + y * c->pitch;
    for (int x = 0; x < c->w; ++x) out.pixels.push_back(row[x * 4] << 16 | row[x * 4 + 1] << 8 | row[x * 4 + 2]);
  }
  SDL_FreeSurface(c);
  return out;
}

}  // namespace screen_test
