// The magnifier's panel: a 20x20 area of the picture shown nine times larger
// in a 181x181 square, one 8x8 cell per dot between lines of colour 5, in a
// frame of colour 14. tool_magnifier (tools/tools.h) runs it; the steps are
// here for the tests and the benchmark.
#pragma once

#include <cstdint>

#include "raster/pixels.h"

inline constexpr int16_t kPanelSide = 181;  // dots of the panel square, lines included
inline constexpr int16_t kCellPitch = 9;    // line to line
inline constexpr int16_t kAreaSide = 20;    // dots of the area, cells of the panel

// What the panel square held when it opened: the colour of dot (x, y) is the
// byte at (x - px) * kPanelSide + (y - py) (the layout of marks/square_file.h).
extern uint8_t saved_square[kPanelSide * kPanelSide];

// The panel's top-left corner for the area frame's top-left corner (x0, y0):
// the other half of the screen in each direction.
int16_t panel_x(int16_t x0);
int16_t panel_y(int16_t y0);

void panel_save(int16_t px, int16_t py);
// Every dot of the panel square back to the colour it had when it opened.
void panel_restore(int16_t px, int16_t py);
// The 19 + 19 inner lines in colour 5, then the frame in colour 14, by XOR.
void panel_draw_grid(int16_t px, int16_t py);
// Each cell filled from its area dot (x0 + c + 1, y0 + r + 1): 15 set, 0 clear.
void panel_show_area(int16_t px, int16_t py, int16_t x0, int16_t y0);
// The dots strictly between the four lines.
void cell_fill(int16_t left, int16_t top, int16_t right, int16_t bottom, ColourIndex colour);
// The cell under (qx, qy), if any, and its dot of the picture set to colour;
// the dot's coordinates are shown at the panel's text position.
void edit_dot(int16_t qx, int16_t qy, int16_t px, int16_t py, int16_t x0, int16_t y0, ColourIndex colour);
