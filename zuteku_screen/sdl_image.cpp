/*
 * Fills a table of SDL2 and SDL2_image function pointers at run time with dlopen and dlsym. The
 * first call for the table opens the library and looks up each function; later calls get the same
 * table. A library or function that is not found refuses the command, so a caller that gets the
 * table finds each pointer set.
 */
#include "zuteku_screen/sdl_image.h"

#include <dlfcn.h>

#include "zuteku_screen/arguments.h"

namespace {

constexpr const char* kLibrary = "libSDL2_image-2.0.so.0";

// F is deduced from the table's member, so the cast takes its signature from the SDL headers; the
// compiler cannot check that the name matches.
template <typename F>
void find(void* library, const char* name, F& fn) {
  fn = reinterpret_cast<F>(dlsym(library, name));
  if (fn == nullptr) refuse("%s has no %s (install libsdl2-image-2.0-0)", kLibrary, name);
}

// The handle is not closed, because the pointers hold only while the library stays loaded.
SdlImage open_libraries() {
  // SDL2_image brings SDL2 with it; a look-up in its handle finds both.
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) refuse("cannot open %s (install libsdl2-image-2.0-0): %s", kLibrary, dlerror());
  SdlImage s{};
  find(library, "IMG_LoadTyped_RW", s.IMG_LoadTyped_RW);
  find(library, "SDL_RWFromConstMem", s.SDL_RWFromConstMem);
  find(library, "SDL_GetError", s.SDL_GetError);
  find(library, "SDL_ConvertSurfaceFormat", s.SDL_ConvertSurfaceFormat);
  find(library, "SDL_CreateRGBSurfaceWithFormatFrom", s.SDL_CreateRGBSurfaceWithFormatFrom);
  find(library, "SDL_SetPaletteColors", s.SDL_SetPaletteColors);
  find(library, "SDL_SetColorKey", s.SDL_SetColorKey);
  find(library, "SDL_FreeSurface", s.SDL_FreeSurface);
  find(library, "SDL_GetColorKey", s.SDL_GetColorKey);
  find(library, "SDL_HasColorKey", s.SDL_HasColorKey);
  find(library, "SDL_ConvertPixels", s.SDL_ConvertPixels);
  find(library, "SDL_LockSurface", s.SDL_LockSurface);
  find(library, "SDL_UnlockSurface", s.SDL_UnlockSurface);
  find(library, "SDL_GetMemoryFunctions", s.SDL_GetMemoryFunctions);
  find(library, "SDL_SetMemoryFunctions", s.SDL_SetMemoryFunctions);
  return s;
}

}  // namespace

const SdlImage& sdl_image() {
  static const SdlImage libraries = open_libraries();
  return libraries;
}
