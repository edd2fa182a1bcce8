// The point pick: one left click, with the pointer's position shown while
// the user looks for the place.
#include "pc98/conio.h"
#include "ui/figure_loop.h"
#include "screen/mouse.h"

bool pick_point(int16_t* x, int16_t* y) {
  bool left = false, right = false;
  int16_t scratch_x = 0, scratch_y = 0;
  while (!left) {
    mouse_read(x, y, &left, &right);
    gotoxy(70, 1);
    cprintf("(%3d,%3d)\n", *x, *y);
    if (right) return false;
  }
  while (left) mouse_read(&scratch_x, &scratch_y, &left, &right);
  return true;
}
