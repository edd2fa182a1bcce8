// The line graph: one to four series of a data file over its first column,
// in a rectangle chosen with the mouse.
#include <cstdio>

#include "graph/chart_scales.h"
#include "graph/chart_steps.h"
#include "graph/data_file.h"
#include "graph/graph.h"
#include "graph/line_series.h"
#include "screen/console.h"
#include "screen/mouse.h"
#include "ui/file_dialogue.h"
#include "ui/settings.h"

namespace {

// 領域を指定して下さい。そこに折れ線グラフを描きます。
const char kInstruction[] =
    "\x97\xcc\x88\xe6\x82\xf0\x8e\x77\x92\xe8\x82\xb5\x82\xc4\x89\xba\x82\xb3\x82\xa2\x81\x42\x82\xbb\x82\xb1"
    "\x82\xc9\x90\xdc\x82\xea\x90\xfc\x83\x4f\x83\x89\x83\x74\x82\xf0\x95\x60\x82\xab\x82\xdc\x82\xb7\x81\x42";
// この領域に折れ線グラフを表示しますか？（ｙ／ｎ）
const char kQuestion[] =
    "\x82\xb1\x82\xcc\x97\xcc\x88\xe6\x82\xc9\x90\xdc\x82\xea\x90\xfc\x83\x4f\x83\x89\x83\x74\x82\xf0\x95\x5c"
    "\x8e\xa6\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48\x81\x69\x82\x99\x81\x5e\x82\x8e\x81\x6a";
// このデータには対応していません。
const char kUnsupported[] =
    "\x82\xb1\x82\xcc\x83\x66\x81\x5b\x83\x5e\x82\xc9\x82\xcd\x91\xce\x89\x9e\x82\xb5\x82\xc4\x82\xa2\x82\xdc"
    "\x82\xb9\x82\xf1\x81\x42";

}  // namespace

void graph_line() {
  char name[kReplyNameChars + 1];
  if (!ask_data_file(name)) {
    end_graph_tool();
    return;
  }
  double x_step = 0.0;
  const int columns = data_columns(name, &x_step);
  if (columns < 2 || columns > 5) {
    text_cursor_off();
    std::printf("%s\n", kUnsupported);
    press_key_for_menu();
    end_graph_tool();
    return;
  }

  text_cursor_off();
  mouse_set_colour(settings.cursor_colour);
  mouse_set_shape(settings.cursor_shape);
  mouse_show(1);
  ChartArea area;
  MarkHandle frame;
  if (!choose_chart_area(kInstruction, kQuestion, &area, frame)) {
    end_graph_tool();
    return;
  }
  clear_text();
  text_cursor_on();
  attr_normal();
  if (!ask_maxima(name, &area, frame)) {
    end_graph_tool();
    return;
  }
  if (ask_for_ticks()) draw_line_scales(area, x_step);

  switch (columns) {
    case 2: plot_series2(name, area.left, area.right, area.top, area.bottom, area.x_max, area.y_max); break;
    case 3: plot_series3(name, area.left, area.right, area.top, area.bottom, area.x_max, area.y_max); break;
    case 4: plot_series4(name, area.left, area.right, area.top, area.bottom, area.x_max, area.y_max); break;
    default: plot_series5(name, area.left, area.right, area.top, area.bottom, area.x_max, area.y_max); break;
  }
  end_graph_tool();
}
