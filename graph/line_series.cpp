/*
 * Draws all series in a single pass by remembering just the previous group's screen points. Each
 * group is mapped whole, joined to the previous one, stored as the new previous one and then given
 * its circles.
 */
#include "graph/line_series.h"

#include "graph/axis.h"
#include "graph/chart_steps.h"
#include "graph/data_file.h"
#include "raster/figures.h"
#include "raster/pixels.h"

namespace {

constexpr ColourIndex kInk = 15;

// The screen points of one group's series; dropped ones are marked.
struct GroupPoints {
  // One entry fewer than a group has numbers, as the first number is the x that all series share.
  int16_t x[kMaxGroup - 1], y[kMaxGroup - 1];
  bool kept[kMaxGroup - 1];
};

}  // namespace

void plot_series(int columns, const char* name, int16_t left, int16_t right, int16_t top, int16_t bottom,
                 double x_max, double y_max) {
  const ChartArea area{left, top, right, bottom, x_max, y_max};
  const int series = columns - 1;
  bool drawn_first = false;
  GroupPoints previous{}, current{};
  const bool opened = for_each_group(name, columns, [&](const double* v) {
    for (int j = 0; j < series; ++j)
      current.kept[j] = point_of(area, v[0], v[j + 1], &current.x[j], &current.y[j]);
    // If a series has its second point dropped, neither line to it is drawn and points one and
    // three stay unjoined.
    for (int j = 0; j < series; ++j) {
      if (!drawn_first) {
        if (current.kept[j]) set_pixel(current.x[j], current.y[j], kInk);
      } else if (previous.kept[j] && current.kept[j]) {
        line_set(previous.x[j], previous.y[j], current.x[j], current.y[j], kInk);
      }
    }
    drawn_first = true;
    previous = current;
    for (int j = 0; j < series; ++j)
      if (current.kept[j]) circle_set(current.x[j], current.y[j], 2, kInk);
  });
  if (!opened) exit_cant_open();
}
