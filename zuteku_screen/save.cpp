// save: the screen as a 640x400 PNG in the colours the window shows.

#include <strings.h>

#include <cstring>
#include <string>

#include "pc98/bios.h"
#include "pc98/planes.h"
#include "sprite/format/sprite_data.h"
#include "zuteku_screen/arguments.h"
#include "zuteku_screen/commands.h"
#include "zuteku_screen/screen_access.h"
#include "zuteku_screen/sdl_image.h"

namespace {

// An SDL stream that collects what is written into a string, so that the
// file itself is written in one piece.
size_t SDLCALL collect_write(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  auto* bytes = static_cast<std::string*>(rw->hidden.unknown.data1);
  bytes->append(static_cast<const char*>(data), size * count);
  return count;
}
Sint64 SDLCALL collect_size(SDL_RWops* rw) {
  return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
}
Sint64 SDLCALL collect_seek(SDL_RWops* rw, Sint64 offset, int whence) {
  // Only asking where the end is is supported.
  if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return collect_size(rw);
  return sdl_image().SDL_SetError("seek not supported");
}
size_t SDLCALL collect_read(SDL_RWops*, void*, size_t, size_t) { return 0; }
int SDLCALL collect_close(SDL_RWops* rw) {
  sdl_image().SDL_FreeRW(rw);
  return 0;
}

}  // namespace

int command_save(int argc, char** argv) {
  if (argc != 1) refuse("save takes one file name (zuteku-screen save IMAGE.png)");
  const char* path = argv[0];
  if (path[0] == '-' && path[1] != '\0') refuse("save: unknown option %s", path);
  // The bytes are PNG whatever the name says: a name that promises another
  // format would only mislead the next program that opens it.
  const size_t len = std::strlen(path);
  if (len < 4 || strcasecmp(path + len - 4, ".png") != 0) refuse("save writes PNG: the name %s does not end in .png", path);

  open_screen();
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

  std::string png;
  SDL_RWops* rw = sdl_image().SDL_AllocRW();
  if (rw == nullptr) refuse("cannot make the picture: %s", sdl_image().SDL_GetError());
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &png;
  rw->size = collect_size;
  rw->seek = collect_seek;
  rw->read = collect_read;
  rw->write = collect_write;
  rw->close = collect_close;
  const int encoded = sdl_image().IMG_SavePNG_RW(surface, rw, 1);
  sdl_image().SDL_FreeSurface(surface);
  if (encoded != 0 || png.empty()) refuse("cannot encode the PNG: %s", sdl_image().SDL_GetError());

  std::string why;
  if (!save_whole_file(path, png, &why)) refuse("cannot write %s: %s", path, why.c_str());
  return 0;
}
