// The drawing tools of the drawing menu. Each owns the mouse, the planes and
// the text screen until the right button ends it; what they draw is white
// (15) and part of the picture, their rubber bands are XOR marks in 6.
#pragma once

#include "screen/graphics.h"

inline constexpr ColourIndex kInkColour = 15;
inline constexpr ColourIndex kEraseColour = 0;
inline constexpr ColourIndex kBandColour = 6;

void tool_freehand();
void tool_line();
void tool_box_frame();
// The filled box and the box erase take the drawing menu's grid flag (true
// while the grid is shown), take the grid off before their first finished
// figure and hand the flag back; so does the magnifier, which puts the grid
// back when it ends.
bool tool_box_fill(bool grid_shown);
void tool_circle();
bool tool_magnifier(bool grid_shown);
bool tool_box_erase(bool grid_shown);
