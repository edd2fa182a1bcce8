// The display connection under an SDL window, kept apart from the machine's
// headers because the X11 headers define names such as KeyPress.
#pragma once

struct SDL_Window;

namespace pc98 {

// The file descriptor of the window's X11 connection, or -1 when the window
// is not on X11.
int window_display_fd(SDL_Window* window);

}  // namespace pc98
