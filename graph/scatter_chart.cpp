// The scatter chart: not built yet, it returns at once.
#include "graph/graph.h"

void graph_scatter() {}
