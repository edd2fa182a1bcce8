// What the tests of zuteku-screen share: runs on a screen file that lives
// on between them, and reading back the PNGs the command writes.
#pragma once

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "pc98/screen_file/vram.h"
#include "tests/support/harness.h"

namespace screen_test {

// Runs either program on the screen file at `screen_path`, which lives on
// between runs (the harness would otherwise give each run a fresh one); the
// result's screen is that file after the run, when it has a screen file's
// size.
inline testing_support::RunResult run_on(const std::string& screen_path, const std::string& binary,
                                         const std::vector<std::string>& args, const std::string& script = "",
                                         bool headless = false, const std::string& cwd = "") {
  testing_support::RunOptions o;
  o.binary = binary;
  o.args = args;
  o.script = script;
  o.headless = headless;
  o.cwd = cwd;
  o.env = {"PC98_SCREEN=" + screen_path};
  testing_support::RunResult r = testing_support::run_program(o);
  std::error_code ec;
  if (std::filesystem::file_size(screen_path, ec) == pc98::kScreenFileBytes) {
    r.screen = testing_support::ScreenImage::load(screen_path);
  }
  return r;
}

// zuteku-screen with these arguments on that screen file.
inline testing_support::RunResult zs(const std::string& screen_path, const std::vector<std::string>& args,
                                     const std::string& cwd = "") {
  return run_on(screen_path, ZUTEKU_SCREEN_BINARY, args, "", false, cwd);
}

// Every colour somewhere, so that a dot changed by mistake shows (and what
// lies around a picture loaded onto it cannot pass for the picture).
inline testing_support::ScreenImage busy_screen() {
  testing_support::ScreenImage s;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) s.set(x, y, (x * 5 + y * 11 + y / 3) % 16);
  return s;
}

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

// The bit depth and colour type of a PNG file, from its header (0, 0 when it
// has none).
struct PngDepth {
  int bits = 0, colour_type = 0;
  bool operator==(const PngDepth&) const = default;
};

inline PngDepth png_depth(const std::string& path) {
  const std::string bytes = testing_support::read_file(path);
  // The signature, the IHDR chunk's length and name, width and height.
  if (bytes.size() < 26 || bytes.compare(12, 4, "IHDR") != 0) return {};
  return {static_cast<uint8_t>(bytes[24]), static_cast<uint8_t>(bytes[25])};
}

}  // namespace screen_test
