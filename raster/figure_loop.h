// The figure loop (two points with a rubber band), the point pick, and the
// steps every tool runs on entry and exit.
#pragma once

#include <cstdint>

// band draws the rubber band by XOR; finish receives each completed
// selection in click order.
using FigureFn = void (*)(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Runs until the right button is pressed while no first point is fixed.
void figure_loop(FigureFn band, FigureFn finish);

// One left click: true with the point where the button went down, false when
// the right button refused the pick.
bool pick_point(int16_t* x, int16_t* y);

// Orders two corners so that (x1, y1) is top left and (x2, y2) bottom right.
void order_corners(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2);

void tool_entry_steps();  // clear text; cursor colour and shape; show cursor
void tool_exit_steps();   // clear text; normal attributes; hide cursor
