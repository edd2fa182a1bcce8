// Timing of the raster work done on every mouse poll of a rubber band and of
// one grid overlay. Prints microseconds per operation, the best of several
// batches, next to the targets.
#include <chrono>
#include <cstdio>
#include <functional>

#include "marks/journal.h"
#include "pc98/conio.h"
#include "pc98/machine.h"
#include "raster/figures.h"
#include "raster/grid.h"

namespace {

double best_microseconds(int batches, int per_batch, const std::function<void()>& op) {
  double best = 1e30;
  for (int b = 0; b < batches; ++b) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < per_batch; ++i) op();
    const auto t1 = std::chrono::steady_clock::now();
    const double us = std::chrono::duration<double, std::micro>(t1 - t0).count() / per_batch;
    if (us < best) best = us;
  }
  return best;
}

void report(const char* what, double us, double target) {
  std::printf("%-52s %9.2f us   (target < %.0f us: %s)\n", what, us, target, us < target ? "met" : "MISSED");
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
  pc98::BootOptions options;
  options.screen_path = "-";  // a black screen in memory
  options.use_script_text = true;
  options.hook_stdio = false;  // the figures go to the real stdout
  pc98::Machine::boot(options);

  const auto rect = [] { rect_xor(0, 0, 639, 399, 6); };
  const auto circle = [] { circle_xor(320, 200, 200, 6); };

  const double rect_poll = best_microseconds(20, 500, [&] { band_poll(rect_mark(0, 0, 639, 399, 6)); });
  const double circle_poll = best_microseconds(20, 500, [&] { band_poll(circle_mark(320, 200, 200, 6)); });
  const double rect_twice = best_microseconds(20, 500, [&] { rect(); rect(); });
  const double circle_twice = best_microseconds(20, 500, [&] { circle(); circle(); });
  const double rect_flash = best_microseconds(20, 500, [&] { mark_flash(rect_mark(0, 0, 639, 399, 6)); });
  const double circle_flash = best_microseconds(20, 500, [&] { mark_flash(circle_mark(320, 200, 200, 6)); });
  report("band poll, full-screen rectangle (drawn twice)", rect_poll, 50);
  report("band poll, radius-200 circle (drawn twice)", circle_poll, 50);
  report("  of which drawing: full-screen rectangle twice", rect_flash, 50);
  report("  of which drawing: radius-200 circle twice", circle_flash, 50);
  std::printf("  the journal's cost: rectangle twice %.2f us journaled against %.2f us plain (ratio %.2f),\n"
              "  circle twice %.2f us against %.2f us (ratio %.2f)\n",
              rect_flash, rect_twice, rect_flash / rect_twice, circle_flash, circle_twice, circle_flash / circle_twice);
  const double grid = best_microseconds(20, 100, [] { draw_grid(10, 13); });
  const double grid_plain = best_microseconds(20, 100, [] { grid_xor(10, 13); });
  report("draw_grid at spacing 10", grid, 100);
  std::printf("  the journal's cost: %.2f us journaled against %.2f us plain (ratio %.2f)\n", grid, grid_plain,
              grid / grid_plain);
  return 0;
}
