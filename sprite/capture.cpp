// Region capture: mark a rectangle, confirm it, and write it as sprite data
// or erase it, one rectangle after the other.
#include "sprite/capture.h"
#include "texts/texts.h"

#include <cstdio>

#include "ui/menu.h"
#include "pc98/conio.h"
#include "raster/figure_loop.h"
#include "ui/tool_steps.h"
#include "raster/figures.h"
#include "screen/cleanup.h"
#include "screen/console.h"
#include "sprite/transform_menu.h"

namespace {

Mark region_band(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { return rect_mark(x1, y1, x2, y2, 6); }

// The selection frame on the screen, for a run that ends while it is shown.
FigurePoints g_frame;
void take_frame_off() { mark_off(rect_mark(g_frame.x1, g_frame.y1, g_frame.x2, g_frame.y2, 6)); }

void capture_step(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  order_corners(x1, y1, x2, y2);
  // The frame flips only the red and green planes: the blue plane that the
  // writer reads stays as it is.
  mark_on(rect_mark(x1, y1, x2, y2, 6));
  g_frame = {x1, y1, x2, y2};
  cleanup_push(take_frame_off);

  clear_text();
  attr_magenta();
  std::fflush(stdout);
  gotoxy(1, 1);
  std::printf("%s", texts::kCaptureQuestion);
  std::fflush(stdout);
  const int key = getch();
  std::printf("\n");

  if (confirm_yes(key)) {
    clear_text();
    transform_menu(x1, y1, x2, y2);
    attr_normal();
  } else {
    clear_text();
  }
  std::fflush(stdout);

  cleanup_pop(take_frame_off);
  mark_off(rect_mark(x1, y1, x2, y2, 6));
}

}  // namespace

void figure_to_data() {
  status_activity("figure to data");
  tool_entry_steps();
  std::printf("%s\n", texts::kCaptureWhat);
  std::printf("%s\n", texts::kCaptureHow);
  std::fflush(stdout);
  figure_loop(region_band, capture_step);
  tool_exit_steps();
}
