// Region capture: mark a rectangle, confirm it, and write it as sprite data
// or erase it, one rectangle after the other.
#include "sprite/capture.h"

#include <cstdio>

#include "ui/menu.h"
#include "pc98/conio.h"
#include "raster/figure_loop.h"
#include "ui/tool_steps.h"
#include "raster/figures.h"
#include "screen/console.h"
#include "sprite/transform_menu.h"

namespace {

// 指定された領域を処理します。
const char kWhat[] =
    "\216w\222\350\202\263\202\352\202\275\227\314\210\346\202\360\217\210\227\235\202\265\202\334"
    "\202\267\201B";
// マウスで領域を指定して下さい。
const char kHow[] =
    "\203}\203E\203X\202\305\227\314\210\346\202\360\216w\222\350\202\265\202\304\211\272\202\263"
    "\202\242\201B";
// この領域の処理をしますか？   （ｙ／ｎ）
const char kQuestion[] =
    "\202\261\202\314\227\314\210\346\202\314\217\210\227\235\202\360\202\265\202\334\202\267\202"
    "\251\201H   \201i\202\231\201^\202\216\201j";

void band(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { rect_xor(x1, y1, x2, y2, 6); }

void capture_step(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  order_corners(x1, y1, x2, y2);
  // The frame flips only the red and green planes: the blue plane that the
  // writer reads stays as it is.
  rect_xor(x1, y1, x2, y2, 6);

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

  rect_xor(x1, y1, x2, y2, 6);
}

}  // namespace

void figure_to_data() {
  tool_entry_steps();
  std::printf("%s\n", kWhat);
  std::printf("%s\n", kHow);
  std::fflush(stdout);
  figure_loop(band, capture_step);
  tool_exit_steps();
}
