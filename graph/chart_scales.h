// The ticks and labels of the two charts, drawn in colour 15 around the
// frame: short ticks 3 dots outside it and font-ROM labels beside them.
#pragma once

#include "graph/axis.h"

// The scatter chart: ticks at both ends and the middle of the bottom and
// left edges; labels 0, max / 2 and max on both axes.
void draw_scatter_scales(const ChartArea& area);

// The line graph: x ticks at 0, x_step, 2 x_step, ... up to x_max (none
// for a step that gives no count of ticks, such as a negative one), the
// y ticks of the scatter chart; labels 0, x_step and x_max under the x
// axis, 0, y_max / 2 and y_max beside the y axis.
void draw_line_scales(const ChartArea& area, double x_step);
