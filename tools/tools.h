// The drawing tools of the drawing menu.
#pragma once

void tool_freehand();
void tool_line();
void tool_box_frame();
int tool_box_fill(int grid_shown);
void tool_circle();
int tool_magnifier(int grid_shown);
int tool_box_erase(int grid_shown);
