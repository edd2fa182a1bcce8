// Timing of the magnifier's panel as the user meets it: opening (the square
// saved, the 19 + 19 lines and the frame, the 400 cells) after the yes, and
// closing (the square restored) after ESC. Each is timed one at a time on a
// busy picture, opening and closing in turn, and the median of many runs is
// printed next to the target. Compared with: the restore made dot by dot,
// one set_pixel per dot of the square.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "marks/handle.h"
#include "marks/square_file.h"
#include "bench/headless_machine.h"
#include "bench/medians.h"
#include "raster/pixels.h"
#include "tools/magnifier.h"

namespace {

using Clock = std::chrono::steady_clock;

double microseconds(const std::function<void()>& op) {
  const auto t0 = Clock::now();
  op();
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

void report(const char* what, double us, double target) {
  std::printf("%-44s %8.1f us median   (target < %.0f us: %s)\n", what, us, target, us < target ? "met" : "MISSED");
}

// A picture with every colour in it.
void busy_picture() {
  uint8_t* base = pc98::gvram_plane(0);
  uint32_t s = 12345;
  for (int i = 0; i < pc98::kPlaneBytes * pc98::kPlaneCount; ++i) {
    s = s * 1103515245u + 12345u;
    base[i] = static_cast<uint8_t>(s >> 16);
  }
}

// The alternative: every dot of the square written on its own.
void restore_dot_by_dot(int16_t px, int16_t py) {
  const uint8_t* byte = saved_square;
  for (int x = px; x < px + kPanelSide; ++x)
    for (int y = py; y < py + kPanelSide; ++y)
      set_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<ColourIndex>(*byte++));
}

}  // namespace

int main() {
  boot_headless_machine();
  busy_picture();

  constexpr int kRuns = 301;
  // The four panel places, each with an area on the other side.
  const int16_t places[4][4] = {{450, 215, 79, 79}, {12, 5, 479, 279}, {450, 5, 79, 279}, {12, 215, 479, 79}};
  std::vector<double> open, close, dot_by_dot;
  for (int run = 0; run < kRuns; ++run) {
    const int16_t* p = places[run % 4];
    const auto open_panel = [&] {
      panel_save(p[0], p[1]);
      panel_draw_grid(p[0], p[1]);
      panel_show_area(p[0], p[1], p[2], p[3]);
    };
    open.push_back(microseconds(open_panel));
    close.push_back(microseconds([&] { panel_restore(p[0], p[1]); }));
    open_panel();
    dot_by_dot.push_back(microseconds([&] { restore_dot_by_dot(p[0], p[1]); }));
  }
  const double o = median(open), c = median(close), d = median(dot_by_dot);
  report("opening the panel (save, lines, 400 cells)", o, 200);
  report("closing the panel (restore)", c, 200);
  std::printf("compared with the restore dot by dot (set_pixel each): %.1f us median, ratio %.2f\n", d, c / d);

  // What a run with a screen file adds: the saved square written beside it
  // before the panel is drawn, and dropped when it closes.
  char dir[] = "/tmp/bench-magnifier-XXXXXX";
  if (mkdtemp(dir) != nullptr) {
    marks_attach(std::string(dir) + "/screen.pc98");
    std::vector<double> keep;
    for (int run = 0; run < kRuns; ++run) {
      // The handle keeps the square when it is made and restores it when it
      // goes; the restore alone is taken off, to leave what keeping costs.
      const double both = microseconds([&] { SquareHandle panel(450, 215, kPanelSide, saved_square); });
      keep.push_back(both - microseconds([&] { panel_restore(450, 215); }));
    }
    marks_attach("");
    rmdir(dir);
    const double k = median(keep);
    std::printf("keeping the square in its side file and dropping it: %.1f us median (%.2f of opening and closing)\n",
                k, k / (o + c));
  }
  return 0;
}
