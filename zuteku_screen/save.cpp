// save: the screen as a 640x400 PNG through the palette.

#include <cstring>

#include "pc98/bios.h"
#include "screen/graphics.h"
#include "zuteku_screen/arguments.h"
#include "zuteku_screen/commands.h"
#include "zuteku_screen/screen_access.h"
#include "zuteku_screen/png_file.h"

int command_save(int argc, char** argv) {
  if (argc != 1) refuse("save takes one file name (zuteku-screen save IMAGE.png)");
  const char* path = argv[0];
  if (path[0] == '-' && path[1] != '\0') refuse("save: unknown option %s", path);

  open_screen();
  const uint8_t* planes = screen_planes();
  SDL_Surface* surface =
      sdl_image().SDL_CreateRGBSurfaceWithFormat(0, pc98::kScreenWidth, pc98::kScreenHeight, 24, SDL_PIXELFORMAT_RGB24);
  if (surface == nullptr) refuse("cannot make the picture: %s", sdl_image().SDL_GetError());
  for (int y = 0; y < pc98::kScreenHeight; ++y) {
    uint8_t* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < pc98::kScreenWidth; ++x) {
      const int offset = y * 80 + x / 8;
      const uint8_t mask = static_cast<uint8_t>(0x80 >> (x % 8));
      int c = 0;
      for (int k = 0; k < pc98::kPlaneCount; ++k) {
        if (planes[k * pc98::kPlaneBytes + offset] & mask) c |= 1 << k;
      }
      row[x * 3 + 0] = static_cast<uint8_t>(kPalette[c].red * 17);
      row[x * 3 + 1] = static_cast<uint8_t>(kPalette[c].green * 17);
      row[x * 3 + 2] = static_cast<uint8_t>(kPalette[c].blue * 17);
    }
  }

  write_png_file(surface, path);
  return 0;
}
