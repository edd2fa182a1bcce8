// The graph tools of the graph menu.
#pragma once

void graph_line();
void graph_scatter();
