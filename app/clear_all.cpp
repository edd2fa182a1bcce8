// The main menu's "clear all figures": one question, and on yes the planes
// are cleared. Only y, Y, a and A count as yes here.
#include <cstdio>

#include "app/menus.h"
#include "pc98/conio.h"
#include "pc98/status.h"
#include "texts/texts.h"
#include "ui/menu.h"
#include "screen/console.h"
#include "raster/pixels.h"
#include "screen/picture_change.h"

void clear_all_figures() {
  status_activity("clear all?");
  discard_type_ahead();
  clear_text();
  attr_blink_red();
  std::printf("%s\n", texts::kClearAllWarning);
  std::fputs(texts::kClearAllSure, stdout);
  attr_yellow();
  std::fputs(texts::kYesNo, stdout);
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
