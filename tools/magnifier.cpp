// The magnifier: not built yet, it returns at once with the grid as it was.
#include "tools/tools.h"

int tool_magnifier(int grid_shown) { return grid_shown; }
