// render: sprite data straight to a PNG, "B" dots black on white as a page
// shows them, read with the reader's own rules but a line a row (see
// sprite_rows.h). The screen is not used.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/input_file.h"
#include "zuteku_screen/arguments.h"
#include "zuteku_screen/commands.h"
#include "zuteku_screen/png_file.h"
#include "zuteku_screen/sprite_rows.h"

namespace {

// The writer's largest picture is a full screen turned, 400 dots by 640
// rows; a picture file may be larger, up to this.
constexpr int kRenderMaxDots = 4096;
constexpr int kRenderMaxPixels = 16384;  // a side of the PNG

struct Canvas {
  SDL_Surface* surface;
  int scale;
};

void set_run(void* context, int x, int y, int n) {
  const Canvas* c = static_cast<const Canvas*>(context);
  for (int dy = 0; dy < c->scale; ++dy) {
    uint8_t* row = static_cast<uint8_t*>(c->surface->pixels) + (y * c->scale + dy) * c->surface->pitch;
    std::memset(row + x * c->scale * 3, 0, static_cast<size_t>(n) * c->scale * 3);
  }
}

}  // namespace

int command_render(int argc, char** argv) {
  const char* words[2] = {};
  int n = 0;
  long scale = 1;
  for (int i = 0; i < argc; ++i) {
    const char* word = argv[i];
    if (std::strcmp(word, "--scale") == 0) {
      if (i + 1 >= argc || !parse_number(argv[i + 1], 1, 64, &scale)) {
        refuse("--scale wants a whole number from 1 to 64");
      }
      ++i;
    } else if (word[0] == '-' && word[1] != '\0') {
      refuse("render: unknown option %s", word);
    } else if (n < 2) {
      words[n++] = word;
    } else {
      refuse("render takes FILE.tex OUT.png, and %s is one too many", word);
    }
  }
  if (n < 2) refuse("render wants FILE.tex OUT.png");
  const char* path = words[0];
  const char* out = words[1];

  FILE* f = open_input_file(path);
  if (f == nullptr) refuse("cannot read %s: %s", path, errno != 0 ? std::strerror(errno) : "a pipe or socket, not a file");
  int w = 0, h = 0;
  const Measure measured = measure_rows(f, kRenderMaxDots, kRenderMaxDots, &w, &h);
  if (measured == Measure::unreadable) refuse("cannot read %s: a read error", path);
  if (measured == Measure::too_large) refuse("%s is larger than %d dots by %d rows", path, kRenderMaxDots, kRenderMaxDots);
  if (w == 0 || h == 0) refuse("%s has no dots to render", path);
  if (w * scale > kRenderMaxPixels || h * scale > kRenderMaxPixels) {
    refuse("%d by %d dots at --scale %ld is more than %d pixels a side", w, h, scale, kRenderMaxPixels);
  }
  std::rewind(f);

  const int s = static_cast<int>(scale);
  SDL_Surface* surface = sdl_image().SDL_CreateRGBSurfaceWithFormat(0, w * s, h * s, 24, SDL_PIXELFORMAT_RGB24);
  if (surface == nullptr) refuse("cannot make the picture: %s", sdl_image().SDL_GetError());
  for (int y = 0; y < h * s; ++y) {
    std::memset(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, 255, static_cast<size_t>(w) * s * 3);
  }
  Canvas canvas{surface, s};
  draw_rows(f, w, h, set_run, &canvas);
  const bool read_ok = !std::ferror(f);
  std::fclose(f);
  if (!read_ok) refuse("cannot read %s: a read error", path);
  write_png_file(surface, out);
  return 0;
}
