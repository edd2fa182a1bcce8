#include "graph/chart_steps.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "raster/marks_journal.h"
#include "pc98/conio.h"
#include "raster/figure_loop.h"
#include "raster/figures.h"
#include "screen/cleanup.h"
#include "screen/console.h"
#include "screen/mouse.h"
#include "texts/texts.h"
#include "ui/menu.h"

namespace {

// The frame is a temporary mark while the chart is only being asked for: an
// end of the run then takes it off the picture. Once the maxima are given
// it stays, as the chart's own frame.
ChartArea g_frame;

Mark frame_mark(const ChartArea& a) { return rect_mark(a.left, a.top, a.right, a.bottom, 15); }

void take_frame_off() { mark_off(frame_mark(g_frame)); }

void frame_on(const ChartArea& a) {
  g_frame = a;
  mark_on(frame_mark(a));
  cleanup_push(take_frame_off);
}

void frame_off(const ChartArea& a) {
  cleanup_pop(take_frame_off);
  mark_off(frame_mark(a));
}

// One maximum: asked again until the reply is a number that can serve as
// the end of an axis. false at the end of the input.
bool ask_maximum(const char* prompt, const char* name, double* max) {
  for (;;) {
    std::printf(prompt, name);
    std::fflush(stdout);
    double value = 0.0;
    const int got = std::scanf("%lf", &value);
    if (got == EOF) return false;
    if (got == 1 && value != 0.0 && std::isfinite(value)) {
      *max = value;
      return true;
    }
    // What stopped the number is dropped with the rest of its line.
    if (got != 1 && std::scanf("%*[^\n]") == EOF) return false;
  }
}

}  // namespace

bool ask_data_file(char (&name)[kReplyNameChars + 1]) {
  clear_text();
  attr_normal();
  ask_file_name(texts::kAskDataFileName, name);
  if (file_exists(name)) return true;
  text_cursor_off();
  report_missing_file();
  return false;
}

bool choose_chart_area(const char* instruction, const char* question, ChartArea* area) {
  const BandFn band = [](int16_t x1, int16_t y1, int16_t x2, int16_t y2) { return rect_mark(x1, y1, x2, y2, 6); };
  for (;;) {
    clear_text();
    attr_red();
    std::printf("%s\n", instruction);
    std::fflush(stdout);

    FigurePoints p;
    Selection s;
    do {
      s = select_figure(band, &p);
    } while (s == Selection::cancelled);
    if (s == Selection::left) return false;
    order_corners(p.x1, p.y1, p.x2, p.y2);
    area->left = p.x1;
    area->top = p.y1;
    area->right = p.x2;
    area->bottom = p.y2;
    frame_on(*area);

    clear_text();
    attr_green();
    gotoxy(1, 1);
    std::printf("%s", question);
    std::fflush(stdout);
    const int key = getch();
    std::printf("\n");
    if (!confirm_no(key)) return true;
    frame_off(*area);
    attr_normal();
    clear_text();
  }
}

bool ask_maxima(const char* name, ChartArea* area) {
  if (ask_maximum(texts::kAskXMaximum, name, &area->x_max) && ask_maximum(texts::kAskYMaximum, name, &area->y_max)) {
    cleanup_pop(take_frame_off);
    mark_keep(frame_mark(*area));  // the chart's frame from here on
    return true;
  }
  frame_off(*area);  // no chart comes: the frame goes
  return false;
}

bool ask_for_ticks() {
  text_cursor_off();
  std::printf("%s", texts::kAskTicks);
  std::fflush(stdout);
  return confirm_yes(getch());
}

void end_graph_tool() {
  std::fflush(stdout);
  mouse_show(false);
  clear_text();
  std::fflush(stdout);
}

void exit_cant_open() {
  std::printf("Can't open\n");
  std::fflush(stdout);
  std::exit(1);
}
