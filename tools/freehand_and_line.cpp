// Free-hand curve and straight line: not built yet, they return at once.
#include "tools/tools.h"

void tool_freehand() {}
void tool_line() {}
