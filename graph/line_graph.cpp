// The line graph: one to four series of a data file over its first column,
// in a rectangle chosen with the mouse.
#include <cstdio>
#include <string>

#include "graph/chart_scales.h"
#include "graph/chart_steps.h"
#include "graph/data_file.h"
#include "graph/graph.h"
#include "graph/line_series.h"
#include "pc98/status.h"
#include "screen/console.h"
#include "screen/mouse.h"
#include "texts/texts.h"
#include "ui/file_dialogue.h"
#include "ui/settings.h"
#include "screen/picture_change.h"

// The column count is checked before the mouse is shown, so an unsuitable file is turned down
// before a rectangle is asked for. Each early return passes through end_graph_tool.
void graph_line() {
  char name[kReplyNameChars + 1];
  status_activity("line graph: data file");
  if (!ask_data_file(name)) {
    end_graph_tool();
    return;
  }
  double x_step = 0.0;
  // The first number of the file serves twice: as the tick spacing here and as the first point's x
  // in plot_series. A file that starts "10 3 5" gets ticks 10 apart and two series.
  const int columns = data_columns(name, &x_step);
  // One x column and one to four series; the upper bound is also kMaxGroup, the most that
  // read_group can deliver.
  if (columns < 2 || columns > 5) {
    text_cursor_off();
    std::printf("%s\n", texts::kLineGraphUnsupported);
    press_key_for_menu();
    end_graph_tool();
    return;
  }

  text_cursor_off();
  mouse_set_colour(settings.cursor_colour);
  mouse_set_shape(settings.cursor_shape);
  mouse_show(true);
  ChartArea area;
  MarkHandle frame;
  status_activity("line graph: rectangle");
  if (!choose_chart_area(texts::kLineGraphInstruction, texts::kLineGraphQuestion, &area, frame)) {
    end_graph_tool();
    return;
  }
  clear_text();
  text_cursor_on();
  attr_normal();
  status_activity("line graph: maxima");
  PictureChange chart;  // from the frame kept to the last line
  if (!ask_maxima(name, &area, frame)) {
    end_graph_tool();
    return;
  }
  status_activity("line graph: ticks?");
  if (ask_for_ticks()) draw_line_scales(area, x_step);

  // Opens the file anew, after all the questions, so it can still end the program here if the file
  // has gone.
  plot_series(columns, name, area.left, area.right, area.top, area.bottom, area.x_max, area.y_max);
  chart.finish(std::string("line graph of ") + name);
  end_graph_tool();
}
