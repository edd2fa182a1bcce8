// Timing of the drawing tools' work at a finish and on a poll: a filled box
// and a box erase over the whole screen and a box with masked end bytes, each
// next to the same box written dot by dot with set_pixel, and one free-hand
// piece across the screen with its coordinate line, next to its dots written
// alone. Prints the median of several runs in microseconds and the ratio.
#include <cstdio>

#include "pc98/conio.h"
#include "bench/headless_machine.h"
#include "bench/medians.h"
#include "raster/figures.h"

namespace {

constexpr int kRuns = 31;

void dot_by_dot(ColourIndex colour) {
  for (int16_t y = 0; y < kScreenH; ++y)
    for (int16_t x = 0; x < kScreenW; ++x) set_pixel(x, y, colour);
}

void compare(const char* what, double us, double target, const char* alternative, double alt_us) {
  std::printf("%-44s %8.2f us   (target < %.0f us: %s)\n", what, us, target, us < target ? "met" : "MISSED");
  std::printf("  against %-35s %8.2f us   ratio %.3f\n", alternative, alt_us, us / alt_us);
}

}  // namespace

int main() {
  boot_headless_machine();

  // The finish of a filled box and of a box erase, corners already ordered.
  compare("filled box finish, whole screen (rect_fill)", median_us(kRuns, 200, [] { rect_fill(0, 0, 639, 399, 15); }), 20,
          "set_pixel on every dot", median_us(kRuns, 5, [] { dot_by_dot(15); }));
  compare("box erase finish, whole screen (rect_fill)", median_us(kRuns, 200, [] { rect_fill(0, 0, 639, 399, 0); }), 20,
          "set_pixel on every dot", median_us(kRuns, 5, [] { dot_by_dot(0); }));

  // A box whose edges fall inside plane bytes, so that every row has two
  // masked end bytes.
  compare("filled box (1,1)-(638,398), masked ends", median_us(kRuns, 200, [] { rect_fill(1, 1, 638, 398, 15); }), 20,
          "set_pixel on every dot of it", median_us(kRuns, 5, [] {
            for (int16_t y = 1; y <= 398; ++y)
              for (int16_t x = 1; x <= 638; ++x) set_pixel(x, y, 15);
          }));

  // One poll of a free-hand stroke: the piece from the previous point and
  // the coordinate line.
  const auto piece = [] {
    line_set(0, 0, 639, 399, 15);
    gotoxy(70, 1);
    cprintf("(%3d,%3d)\n", 0, 0);
  };
  const auto dots_alone = [] {
    for (int16_t x = 0; x < kScreenW; ++x) set_pixel(x, static_cast<int16_t>(x * 399 / 639), 15);
  };
  compare("free-hand piece (0,0)-(639,399) and its text", median_us(kRuns, 500, piece), 50,
          "its 640 dots by set_pixel alone", median_us(kRuns, 500, dots_alone));
  return 0;
}
