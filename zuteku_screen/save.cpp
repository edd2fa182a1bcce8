// save: the screen as a 640x400 PNG in the colours the window shows.

#include <strings.h>

#include <cstring>

#include "pc98/screen_file/planes.h"
#include "zuteku_screen/arguments.h"
#include "zuteku_screen/commands.h"
#include "zuteku_screen/png_file.h"
#include "zuteku_screen/screen_access.h"

int command_save(int argc, char** argv) {
  if (argc != 1) refuse("save takes one file name (zuteku-screen save IMAGE.png)");
  const char* path = argv[0];
  if (path[0] == '-' && path[1] != '\0') refuse("save: unknown option %s", path);
  // The bytes are PNG whatever the name says: a name that promises another
  // format would only mislead the next program that opens it.
  const size_t len = std::strlen(path);
  if (len < 4 || strcasecmp(path + len - 4, ".png") != 0) refuse("save writes PNG: the name %s does not end in .png", path);

  open_screen_to_read();
  const uint8_t* planes = screen_planes();
  SDL_Surface* surface =
      sdl_image().SDL_CreateRGBSurfaceWithFormat(0, pc98::kScreenWidth, pc98::kScreenHeight, 24, SDL_PIXELFORMAT_RGB24);
  if (surface == nullptr) refuse("cannot make the picture: %s", sdl_image().SDL_GetError());
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = screen_colour(i);
  for (int y = 0; y < pc98::kScreenHeight; ++y) {
    uint8_t* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < pc98::kScreenWidth; ++x) {
      const uint32_t rgb = colours[pc98::dot_colour(planes, x, y)];
      row[x * 3 + 0] = static_cast<uint8_t>(rgb >> 16);
      row[x * 3 + 1] = static_cast<uint8_t>(rgb >> 8);
      row[x * 3 + 2] = static_cast<uint8_t>(rgb);
    }
  }

  write_png_file(surface, path);
  return 0;
}
