// PNG bytes collected in memory, then written as a whole file.
#include "files/whole_file.h"
#include "zuteku_screen/png_file.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "sprite/format/sprite_data.h"
#include "zuteku_screen/arguments.h"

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

void write_png_file(SDL_Surface* surface, const char* path) {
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
  std::string error;
  if (!save_whole_file(path, png, error)) refuse("cannot write %s: %s", path, error.c_str());
}
