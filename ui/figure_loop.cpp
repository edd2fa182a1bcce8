// The selection of two points: a left click fixes the first point, a rubber
// band follows the pointer, a second left click fixes the second point, the
// right button cancels. The band is drawn and at once drawn again on every
// poll, so the picture between polls is never changed by the selection itself;
// the journal of marks holds it for that moment, so that not even a kill
// between the two leaves it.
#include "ui/figure_loop.h"

#include <cstdlib>
#include <utility>

#include "pc98/conio.h"
#include "pc98/status.h"
#include "screen/mouse.h"

Selection select_figure(const BandFn& band, FigurePoints* points) {
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int16_t scratch_x = 0, scratch_y = 0;
  bool left = false, right = false;

  // First point. At least one poll is made even when the left button is
  // still down from a cancelled selection, so that the start point is the
  // pointer's present position rather than the cancelled one's.
  do {
    mouse_read(&x1, &y1, &left, &right);
    gotoxy(60, 1);
    cprintf("(%3d,%3d)-\n", x1, y1);
    if (right) return Selection::left;
  } while (!left);

  // First release: the start point stays where the button went down.
  while (left) mouse_read(&x2, &y2, &left, &right);

  // Rubber band.
  while (!left && !right) {
    mouse_read(&x2, &y2, &left, &right);
    mark_flash(band(x1, y1, x2, y2));
    gotoxy(60, 1);
    cprintf("(%3d,%3d)-(%3d,%3d)\n", x1, y1, x2, y2);
    status_band(std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1);
  }
  status_band(0, 0);

  // Second release: the end point is where the button comes up.
  while (left) mouse_read(&x2, &y2, &left, &right);

  if (right) {
    // Cancelled: wait for the right button to come up, draw nothing.
    while (right) mouse_read(&scratch_x, &scratch_y, &left, &right);
    return Selection::cancelled;
  }
  *points = {x1, y1, x2, y2};
  return Selection::done;
}

void figure_loop(const BandFn& band, const FigureFn& finish) {
  FigurePoints p;
  for (;;) {
    switch (select_figure(band, &p)) {
      case Selection::left: return;
      case Selection::cancelled: break;
      case Selection::done: finish(p.x1, p.y1, p.x2, p.y2); break;
    }
  }
}

void order_corners(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
}
