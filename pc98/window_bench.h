// What the benchmark asks of the open window, beside the program's own use
// of it: what it has presented, and a move of the system pointer over it.
#pragma once

#include <cstdint>

namespace pc98 {

// Frames presented so far and the mouse cursor position of the last one.
struct WindowFrameInfo {
  uint64_t frames = 0;
  int cursor_x = 0, cursor_y = 0;
};
WindowFrameInfo window_frame_info();

// Moves the system pointer over the open window to screen dot (x, y), as a
// hand on the mouse would.
void window_move_pointer(int x, int y);

}  // namespace pc98
