// The scatter chart: every pair of a data file as a dot in a rectangle
// chosen with the mouse, and below it the number of pairs and their
// correlation coefficient.
#include <cstdio>
#include <string>

#include "graph/chart_scales.h"
#include "graph/chart_steps.h"
#include "graph/graph.h"
#include "graph/scatter_passes.h"
#include "pc98/status.h"
#include "screen/font_text.h"
#include "screen/console.h"
#include "texts/texts.h"
#include "ui/file_dialogue.h"
#include "ui/tool_steps.h"
#include "screen/picture_change.h"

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

std::string scatter_summary(const ScatterStatistics& s) {
  char r[32] = "---";
  if (s.has_r) std::snprintf(r, sizeof r, "%.3f", s.r);
  return "n " + std::to_string(s.n) + " \xc2\xb7 r " + r;  // a middle dot between them
}

void graph_scatter() {
  tool_entry_steps();
  clear_text();
  char name[kReplyNameChars + 1];
  status_activity("scatter chart: data file");
  if (!ask_data_file(name)) {
    end_graph_tool();
    return;
  }
  text_cursor_off();

  ChartArea area;
  MarkHandle frame;
  status_activity("scatter chart: rectangle");
  if (!choose_chart_area(texts::kScatterInstruction, texts::kScatterQuestion, &area, frame)) {
    end_graph_tool();
    return;
  }
  clear_text();
  attr_normal();
  status_activity("scatter chart: maxima");
  PictureChange chart;  // from the frame kept to the last text
  if (!ask_maxima(name, &area, frame)) {
    end_graph_tool();
    return;
  }
  status_activity("scatter chart: ticks?");
  if (ask_for_ticks()) draw_scatter_scales(area);

  if (!scatter_dots(name, area)) {
    chart.finish(std::string("scatter chart of ") + name);
    report_file_not_opened();
    end_graph_tool();
    return;
  }
  // Under the frame, where the chart has always written them (off the screen
  // for a frame near the bottom), and in the title, where they are seen.
  const ScatterStatistics statistics = scatter_statistics(name);
  draw_statistics(area, statistics);
  chart.finish(std::string("scatter chart of ") + name);
  status_done(scatter_summary(statistics).c_str());
  end_graph_tool();
}
