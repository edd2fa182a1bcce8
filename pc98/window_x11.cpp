/*
 * Reaches the X11 connection's descriptor through SDL's native window information.
 */
#include "pc98/window_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace pc98 {

int window_display_fd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo wm;
  // SDL_GetWindowWMInfo fails unless the caller's version is set first.
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window, &wm) && wm.subsystem == SDL_SYSWM_X11 && wm.info.x11.display)
    return ConnectionNumber(wm.info.x11.display);
#else
  (void)window;
#endif
  return -1;
}

}  // namespace pc98
