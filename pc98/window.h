// The real window (SDL2): a backend that shows the machine and drives it with
// the live mouse and keyboard.
//
// Settings (environment of the machine): PC98_SCALE=n opens the window at n
// times 640x400 (default: the largest whole number that fits the desktop);
// PC98_ASPECT=4:3 shows the picture in the shape of a 4:3 monitor (default:
// square dots); PC98_FULLSCREEN=1 fills the screen. The picture always takes
// the largest whole scale that fits the window, centred on black.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pc98/backend.h"

namespace pc98 {

// Opens the window. nullptr (with the reason in `error`) when no window can
// be opened, for instance without a display server.
std::unique_ptr<Backend> make_window_backend(Machine& m, std::string& error);

// What the open window has shown, for the benchmark: frames presented so far
// and the mouse cursor position of the last one.
struct WindowFrameInfo {
  uint64_t frames = 0;
  int cursor_x = 0, cursor_y = 0;
};
WindowFrameInfo window_frame_info();

// Moves the system pointer over the open window to screen dot (x, y), as a
// hand on the mouse would (for the benchmark).
void window_move_pointer(int x, int y);

}  // namespace pc98
