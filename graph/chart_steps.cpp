/*
 * Runs the questions that come before a chart is drawn, as text prompts around a rectangle picked
 * with the mouse. choose_chart_area hands on the corners in the ChartArea and the drawn frame in
 * the MarkHandle; ask_maxima then fills in the two maxima and decides whether that frame stays.
 * Prompts without a line end are flushed before the program waits for a reply, so that they are
 * seen in time.
 */
#include "graph/chart_steps.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "marks/handle.h"
#include "pc98/conio.h"
#include "pc98/status.h"
#include "ui/figure_loop.h"
#include "raster/figures.h"
#include "screen/console.h"
#include "screen/mouse.h"
#include "texts/texts.h"
#include "ui/menu.h"

namespace {


Mark frame_mark(const ChartArea& a) { return rect_mark(a.left, a.top, a.right, a.bottom, 15); }

// One maximum: asked again until the reply is a number that can serve as
// the end of an axis. false at the end of the input.
bool ask_maximum(const char* prompt, const char* name, double* max) {
  for (;;) {
    std::printf(prompt, name);
    std::fflush(stdout);
    double value = 0.0;
    // Numbers typed ahead stay in the input: "640 400" at the x prompt gives 640 here and 400 to
    // the y prompt without a wait.
    const int got = std::scanf("%lf", &value);
    if (got == EOF) return false;
    // 0 is refused because the x scale divides by the maximum; a negative number passes. *max is
    // written only on success.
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
  status_done((std::string("no file ") + name).c_str());
  text_cursor_off();
  report_missing_file();
  return false;
}

bool choose_chart_area(const char* instruction, const char* question, ChartArea* area, MarkHandle& frame) {
  const BandFn band = [](int16_t x1, int16_t y1, int16_t x2, int16_t y2) { return rect_mark(x1, y1, x2, y2, 6); };
  for (;;) {
    clear_text();
    attr_red();
    std::printf("%s\n", instruction);
    std::fflush(stdout);

    FigurePoints p;
    Selection s;
    // A cancelled selection goes round here without printing the instruction again, unlike a "no"
    // to the question below.
    do {
      s = select_figure(band, &p);
    } while (s == Selection::cancelled);
    if (s == Selection::left) return false;
    // A drag may run up or to the left, while the chart takes left and top as the smaller edges.
    order_corners(p.x1, p.y1, p.x2, p.y2);
    area->left = p.x1;
    area->top = p.y1;
    area->right = p.x2;
    area->bottom = p.y2;
    frame = mark_on(frame_mark(*area));

    clear_text();
    attr_green();
    gotoxy(1, 1);
    std::printf("%s", question);
    std::fflush(stdout);
    const int key = getch();
    std::printf("\n");
    // Every key that confirm_no does not take as a no accepts the rectangle.
    if (!confirm_no(key)) return true;
    frame.off();
    attr_normal();
    clear_text();
  }
}

bool ask_maxima(const char* name, ChartArea* area, MarkHandle& frame) {
  // When the input ends at the x prompt, y is not asked for.
  if (ask_maximum(texts::kAskXMaximum, name, &area->x_max) && ask_maximum(texts::kAskYMaximum, name, &area->y_max)) {
    frame.keep();  // the chart's frame from here on
    return true;
  }
  frame.off();  // no chart comes: the frame goes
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
