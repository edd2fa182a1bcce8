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
#include "texts/texts.h"
#include "ui/file_dialogue.h"
#include "ui/tool_steps.h"

namespace {

void draw_statistics(const ChartArea& a, const ScatterStatistics& s) {
  char text[64];
  std::snprintf(text, sizeof text, texts::kScatterCount, s.n);
  draw_text(a.left, static_cast<int16_t>(a.bottom + 30), text, 15, 1, 1);
  if (s.has_r) {
    std::snprintf(text, sizeof text, texts::kScatterCoefficient, s.r);
  } else {
    // A coefficient that the data do not define.
    std::snprintf(text, sizeof text, texts::kScatterNoCoefficient, "---");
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
  if (!choose_chart_area(texts::kScatterInstruction, texts::kScatterQuestion, &area, frame)) {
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
