// The line graph: not built yet, it returns at once.
#include "graph/graph.h"

void graph_line() {}
