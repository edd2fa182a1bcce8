// Region capture: mark a rectangle, confirm it, and write it as sprite data
// or erase it, one rectangle after the other.
#include "sprite/capture.h"
#include "texts/texts.h"

#include <cstdio>

#include "ui/menu.h"
#include "pc98/conio.h"
#include "pc98/status.h"
#include "ui/figure_loop.h"
#include "ui/tool_steps.h"
#include "raster/figures.h"
#include "marks/handle.h"
#include "screen/console.h"
#include "sprite/transform_menu.h"

namespace {

Mark region_band(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { return rect_mark(x1, y1, x2, y2, 6); }

void capture_step(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  order_corners(x1, y1, x2, y2);
  // The frame flips only the red and green planes: the blue plane that the
  // writer reads stays as it is.
  MarkHandle frame = mark_on(rect_mark(x1, y1, x2, y2, 6));

  status_activity("figure to data: this region?");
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
    transform_menu(frame, x1, y1, x2, y2);
    attr_normal();
  } else {
    clear_text();
  }
  std::fflush(stdout);
  status_back("figure to data");  // the next region; what was written stays said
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
