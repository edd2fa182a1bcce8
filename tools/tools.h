// The drawing tools of the drawing menu. Each owns the mouse, the planes and
// the text screen until the right button ends it; what they draw is white
// (15) and part of the picture, their rubber bands are XOR marks in 6.
#pragma once

#include "raster/pixels.h"
#include "screen/grid.h"

inline constexpr ColourIndex kInkColour = 15;
inline constexpr ColourIndex kEraseColour = 0;
inline constexpr ColourIndex kBandColour = 6;

void tool_freehand();
void tool_line();
void tool_box_frame();
// The filled box and the box erase take the drawing menu's grid off before
// their first finished figure; the magnifier takes it off while its panel is
// open and puts it back after.
void tool_box_fill(Grid& grid);
void tool_circle();
void tool_magnifier(Grid& grid);
void tool_box_erase(Grid& grid);
