// Region capture: mark a rectangle, confirm it, and write it as sprite data
// or erase it, one rectangle after the other.
#include "sprite/capture.h"

#include <cstdio>

#include "ui/menu.h"
#include "pc98/conio.h"
#include "pc98/status.h"
#include "raster/figure_loop.h"
#include "ui/tool_steps.h"
#include "raster/figures.h"
#include "screen/cleanup.h"
#include "screen/console.h"
#include "sprite/transform_menu.h"

namespace {

// 指定された領域を処理します。
const char kWhat[] =
    "\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xbd\x97\xcc\x88\xe6\x82\xf0\x8f\x88\x97\x9d\x82\xb5\x82\xdc"
    "\x82\xb7\x81\x42";
// マウスで領域を指定して下さい。
const char kHow[] =
    "\x83\x7d\x83\x45\x83\x58\x82\xc5\x97\xcc\x88\xe6\x82\xf0\x8e\x77\x92\xe8\x82\xb5\x82\xc4\x89\xba\x82\xb3"
    "\x82\xa2\x81\x42";
// この領域の処理をしますか？   （ｙ／ｎ）
const char kQuestion[] =
    "\x82\xb1\x82\xcc\x97\xcc\x88\xe6\x82\xcc\x8f\x88\x97\x9d\x82\xf0\x82\xb5\x82\xdc\x82\xb7\x82"
    "\xa9\x81\x48   \x81\x69\x82\x99\x81\x5e\x82\x8e\x81\x6a";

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
  std::printf("%s", kQuestion);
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
  std::printf("%s\n", kWhat);
  std::printf("%s\n", kHow);
  std::fflush(stdout);
  figure_loop(region_band, capture_step);
  tool_exit_steps();
}
