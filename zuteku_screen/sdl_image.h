// SDL2 and SDL2_image, opened only when load reads a picture file that is no
// PNG (GIF, BMP, JPEG, ...). Every other run starts without them: the two
// libraries bring some seventy more with them, and loading those costs more
// than the rest of a `sprite` run.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

struct SdlImage {
  decltype(&::IMG_LoadTyped_RW) IMG_LoadTyped_RW;
  decltype(&::SDL_RWFromConstMem) SDL_RWFromConstMem;
  decltype(&::SDL_GetError) SDL_GetError;
  decltype(&::SDL_ConvertSurfaceFormat) SDL_ConvertSurfaceFormat;
  decltype(&::SDL_CreateRGBSurfaceWithFormatFrom) SDL_CreateRGBSurfaceWithFormatFrom;
  decltype(&::SDL_SetPaletteColors) SDL_SetPaletteColors;
  decltype(&::SDL_SetColorKey) SDL_SetColorKey;
  decltype(&::SDL_FreeSurface) SDL_FreeSurface;
  decltype(&::SDL_GetColorKey) SDL_GetColorKey;
  decltype(&::SDL_HasColorKey) SDL_HasColorKey;
  decltype(&::SDL_ConvertPixels) SDL_ConvertPixels;
  decltype(&::SDL_LockSurface) SDL_LockSurface;
  decltype(&::SDL_UnlockSurface) SDL_UnlockSurface;
  decltype(&::SDL_GetMemoryFunctions) SDL_GetMemoryFunctions;
  decltype(&::SDL_SetMemoryFunctions) SDL_SetMemoryFunctions;
};

// The libraries, opened on first use; refuses the command when they cannot
// be opened (naming the package to install).
const SdlImage& sdl_image();
