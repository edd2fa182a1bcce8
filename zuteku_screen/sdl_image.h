// SDL2 and SDL2_image, opened only by the commands that read or write picture
// files (load, save). The other commands start without them: the two
// libraries bring some sixty more with them, and loading those costs more
// than the rest of a `sprite` run.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

struct SdlImage {
  decltype(&::IMG_LoadTyped_RW) IMG_LoadTyped_RW;
  decltype(&::SDL_RWFromConstMem) SDL_RWFromConstMem;
  decltype(&::IMG_SavePNG_RW) IMG_SavePNG_RW;
  decltype(&::SDL_GetError) SDL_GetError;
  decltype(&::SDL_SetError) SDL_SetError;
  decltype(&::SDL_ConvertSurfaceFormat) SDL_ConvertSurfaceFormat;
  decltype(&::SDL_CreateRGBSurfaceWithFormat) SDL_CreateRGBSurfaceWithFormat;
  decltype(&::SDL_CreateRGBSurfaceWithFormatFrom) SDL_CreateRGBSurfaceWithFormatFrom;
  decltype(&::SDL_SetPaletteColors) SDL_SetPaletteColors;
  decltype(&::SDL_SetColorKey) SDL_SetColorKey;
  decltype(&::SDL_FreeSurface) SDL_FreeSurface;
  decltype(&::SDL_GetColorKey) SDL_GetColorKey;
  decltype(&::SDL_HasColorKey) SDL_HasColorKey;
  decltype(&::SDL_ConvertPixels) SDL_ConvertPixels;
  decltype(&::SDL_LockSurface) SDL_LockSurface;
  decltype(&::SDL_UnlockSurface) SDL_UnlockSurface;
  decltype(&::SDL_AllocRW) SDL_AllocRW;
  decltype(&::SDL_FreeRW) SDL_FreeRW;
  decltype(&::SDL_GetMemoryFunctions) SDL_GetMemoryFunctions;
  decltype(&::SDL_SetMemoryFunctions) SDL_SetMemoryFunctions;
};

// The libraries, opened on first use; refuses the command when they cannot
// be opened (naming the package to install).
const SdlImage& sdl_image();
