// Timing of the raster work done on every mouse poll of a rubber band and of
// one grid overlay. Prints microseconds per operation, the median of several
// batches, next to the targets, and the same figures drawn dot by dot with
// the pixel operation called through a pointer, with the ratio.
#include <cstdio>
#include <functional>

#include "marks/journal.h"
#include "pc98/conio.h"
#include "bench/headless_machine.h"
#include "bench/medians.h"
#include "raster/figures.h"
#include "screen/grid.h"
#include "raster/plot.h"

namespace {

void report(const char* what, double us, double target, double dot_by_dot) {
  std::printf("%-52s %9.2f us   (target < %.0f us: %s; dot by dot %.2f us, ratio %.2f)\n", what, us, target,
              us < target ? "met" : "MISSED", dot_by_dot, us / dot_by_dot);
}

// One poll of the rubber band as the figure loop makes it, less the mouse
// read: the band drawn and drawn again under the journal of marks, and the
// coordinate line.
void band_poll(const Mark& band) {
  mark_flash(band);
  gotoxy(60, 1);
  cprintf("(%3d,%3d)-(%3d,%3d)\n", 0, 0, 639, 399);
}

}  // namespace

int main() {
  boot_headless_machine();

  const auto rect = [] { rect_xor(0, 0, 639, 399, 6); };
  const auto circle = [] { circle_xor(320, 200, 200, 6); };
  // The same figures with xor_pixel called through a pointer for every dot.
  const DotByDot by_pointer{xor_pixel, 6};
  const auto rect_dots = [&] {
    draw_line(by_pointer, 0, 0, 0, 399);
    draw_line(by_pointer, 0, 399, 639, 399);
    draw_line(by_pointer, 639, 399, 639, 0);
    draw_line(by_pointer, 639, 0, 0, 0);
  };
  const auto circle_dots = [&] { draw_circle(by_pointer, 320, 200, 200); };
  const auto m = [](const std::function<void()>& op) { return median_us(21, 500, op); };

  // A band poll as the figure loop makes it (under the journal), against the
  // same poll with the figures drawn dot by dot and not journaled.
  const auto dots_poll = [&](const std::function<void()>& figure) {
    figure();
    figure();
    gotoxy(60, 1);
    cprintf("(%3d,%3d)-(%3d,%3d)\n", 0, 0, 639, 399);
  };
  report("band poll, full-screen rectangle (drawn twice)", m([&] { band_poll(rect_mark(0, 0, 639, 399, 6)); }), 50,
         m([&] { dots_poll(rect_dots); }));
  report("band poll, radius-200 circle (drawn twice)", m([&] { band_poll(circle_mark(320, 200, 200, 6)); }), 50,
         m([&] { dots_poll(circle_dots); }));
  const double rect_twice = m([&] { rect(); rect(); });
  const double circle_twice = m([&] { circle(); circle(); });
  report("  of which drawing: full-screen rectangle twice", rect_twice, 50, m([&] { rect_dots(); rect_dots(); }));
  report("  of which drawing: radius-200 circle twice", circle_twice, 50, m([&] { circle_dots(); circle_dots(); }));
  const double rect_flash = m([&] { mark_flash(rect_mark(0, 0, 639, 399, 6)); });
  const double circle_flash = m([&] { mark_flash(circle_mark(320, 200, 200, 6)); });
  std::printf("  the journal's cost: rectangle twice %.2f us journaled against %.2f us plain (ratio %.2f),\n"
              "  circle twice %.2f us against %.2f us (ratio %.2f)\n",
              rect_flash, rect_twice, rect_flash / rect_twice, circle_flash, circle_twice, circle_flash / circle_twice);
  Grid shown;
  const double grid = median_us(21, 100, [&] { shown.toggle(10); });
  const double grid_plain = median_us(21, 100, [] { grid_xor(10, 13); });
  std::printf("%-52s %9.2f us   (target < 100 us: %s)\n", "the grid shown or taken off, spacing 10", grid, grid < 100 ? "met" : "MISSED");
  std::printf("  the journal's cost: %.2f us journaled against %.2f us plain (ratio %.2f)\n", grid, grid_plain,
              grid / grid_plain);
  return 0;
}
