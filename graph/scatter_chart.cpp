// The scatter chart: every pair of a data file as a dot in a rectangle
// chosen with the mouse, and below it the number of pairs and their
// correlation coefficient.
#include <cstdio>

#include "graph/chart_scales.h"
#include "graph/chart_steps.h"
#include "graph/graph.h"
#include "graph/scatter_passes.h"
#include "screen/font_text.h"
#include "screen/console.h"
#include "ui/file_dialogue.h"
#include "ui/tool_steps.h"

namespace {

// 領域を指定して下さい。そこに相関図を描きます。
const char kInstruction[] =
    "\x97\xcc\x88\xe6\x82\xf0\x8e\x77\x92\xe8\x82\xb5\x82\xc4\x89\xba\x82\xb3\x82\xa2\x81\x42\x82\xbb\x82\xb1"
    "\x82\xc9\x91\x8a\x8a\xd6\x90\x7d\x82\xf0\x95\x60\x82\xab\x82\xdc\x82\xb7\x81\x42";
// この領域に相関図を表示しますか？（ｙ／ｎ）
const char kQuestion[] =
    "\x82\xb1\x82\xcc\x97\xcc\x88\xe6\x82\xc9\x91\x8a\x8a\xd6\x90\x7d\x82\xf0\x95\x5c\x8e\xa6\x82\xb5\x82\xdc"
    "\x82\xb7\x82\xa9\x81\x48\x81\x69\x82\x99\x81\x5e\x82\x8e\x81\x6a";
// データ数 %3ld 個
const char kCount[] = "\x83\x66\x81\x5b\x83\x5e\x90\x94 %3ld \x8c\xc2";
// 相関係数 %5.3f
const char kCoefficient[] = "\x91\x8a\x8a\xd6\x8c\x57\x90\x94 %5.3f";
// 相関係数 %5s, for a coefficient that the data do not define
const char kNoCoefficient[] = "\x91\x8a\x8a\xd6\x8c\x57\x90\x94 %5s";

void draw_statistics(const ChartArea& a, const ScatterStatistics& s) {
  char text[64];
  std::snprintf(text, sizeof text, kCount, s.n);
  draw_text(a.left, static_cast<int16_t>(a.bottom + 30), text, 15, 1, 1);
  if (s.has_r) {
    std::snprintf(text, sizeof text, kCoefficient, s.r);
  } else {
    std::snprintf(text, sizeof text, kNoCoefficient, "---");
  }
  draw_text(a.left, static_cast<int16_t>(a.bottom + 50), text, 15, 1, 1);
}

}  // namespace

void graph_scatter() {
  tool_entry_steps();
  clear_text();
  char name[kReplyNameChars + 1];
  if (!ask_data_file(name)) {
    end_graph_tool();
    return;
  }
  text_cursor_off();

  ChartArea area;
  MarkHandle frame;
  if (!choose_chart_area(kInstruction, kQuestion, &area, frame)) {
    end_graph_tool();
    return;
  }
  clear_text();
  attr_normal();
  if (!ask_maxima(name, &area, frame)) {
    end_graph_tool();
    return;
  }
  if (ask_for_ticks()) draw_scatter_scales(area);

  if (!scatter_dots(name, area)) {
    report_file_not_opened();
    end_graph_tool();
    return;
  }
  draw_statistics(area, scatter_statistics(name));
  end_graph_tool();
}
