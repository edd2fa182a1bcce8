// Box frame, filled box, circle and box erase: not built yet, they return at
// once; the grid is left as it was.
#include "tools/tools.h"

void tool_box_frame() {}
int tool_box_fill(int grid_shown) { return grid_shown; }
void tool_circle() {}
int tool_box_erase(int grid_shown) { return grid_shown; }
