// The main menu's "clear all figures": one question, and on yes the planes
// are cleared. Only y, Y, a and A count as yes here.
#include <cstdio>

#include "app/menus.h"
#include "pc98/conio.h"
#include "pc98/status.h"
#include "ui/menu.h"
#include "screen/console.h"
#include "screen/graphics.h"
#include "screen/picture_history.h"

void clear_all_figures() {
  discard_type_ahead();
  clear_text();
  attr_blink_red();
  std::printf("\x89\xe6\x96\xca\x8f\xe3\x82\xcc\x90\x7d\x8c\x60\x82\xf0\x91\x53\x95\x94\x8f\xc1\x8b\x8e\x82\xb5\x82\xdc\x82\xb7\x81\x42   \n");  // 画面上の図形を全部消去します。   \n
  std::printf("\x96\x7b\x93\x96\x82\xc9\x82\xa2\x82\xa2\x82\xc5\x82\xb7\x82\xcb\x81\x48 ==> ");  // 本当にいいですね？ ==> 
  attr_yellow();
  std::printf("\x81\x69\x82\x99\x81\x5e\x82\x8e\x81\x6a");  // （ｙ／ｎ）
  std::fflush(stdout);
  const int key = getch();
  if (key == 'y' || key == 'Y' || key == 'a' || key == 'A') {
    attr_normal();
    keep_picture_before("clear-all");
    clear_planes();
    status_done("cleared the picture");
  }
  attr_normal();
  clear_text();
}
