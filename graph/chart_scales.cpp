#include "graph/chart_scales.h"

#include <cmath>
#include <cstdio>

#include "raster/figures.h"
#include "screen/font_text.h"

namespace {

constexpr ColourIndex kInk = 15;

// Wide enough for any double in these formats (the largest has 309 digits).
constexpr int kLabelChars = 320;

void label(int x, int y, const char* format, double value) {
  if (x < INT16_MIN || x > INT16_MAX) return;
  char text[kLabelChars];
  std::snprintf(text, sizeof text, format, value);
  draw_text(static_cast<int16_t>(x), static_cast<int16_t>(y), text, kInk, 1, 1);
}

const char* large_or(double max, const char* small) { return max > 10.0 ? "%2.0f" : small; }

void tick(int x1, int y1, int x2, int y2) {
  line_set(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2), static_cast<int16_t>(y2), kInk);
}

// The two "0" labels, the x end label and the y scale: three ticks on the
// left edge and the middle and end labels.
void common_scales(const ChartArea& a, const char* y_small) {
  draw_text(static_cast<int16_t>(a.left - 2), static_cast<int16_t>(a.bottom + 4), "0", kInk, 1, 1);
  draw_text(static_cast<int16_t>(a.left - 13), static_cast<int16_t>(a.bottom - 10), "0", kInk, 1, 1);
  label(a.right - 15, a.bottom + 4, large_or(a.x_max, "%1.1f"), a.x_max);

  const int my = (a.top + a.bottom) / 2;
  tick(a.left, a.top, a.left - 3, a.top);
  tick(a.left, my, a.left - 3, my);
  tick(a.left, a.bottom, a.left - 3, a.bottom);
  const bool large = a.y_max > 10.0;
  const char* y_format = large_or(a.y_max, y_small);
  label(large ? a.left - 30 : a.left - 31, my - 10, y_format, a.y_max / 2.0);
  label(large ? a.left - 30 : a.left - 37, a.top - 5, y_format, a.y_max);
}

}  // namespace

void draw_scatter_scales(const ChartArea& a) {
  const int mx = (a.left + a.right) / 2;
  tick(a.left, a.bottom, a.left, a.bottom + 3);
  tick(mx, a.bottom, mx, a.bottom + 3);
  tick(a.right, a.bottom, a.right, a.bottom + 3);
  label(mx - 10, a.bottom + 4, large_or(a.x_max, "%1.1f"), a.x_max / 2.0);
  common_scales(a, "%1.1f");
}

void draw_line_scales(const ChartArea& a, double x_step) {
  const int16_t width = static_cast<int16_t>(a.right - a.left);
  // The count of steps up to x_max; a quotient that is no 16-bit number
  // (a step of 0, or one so small that the ticks would fill the axis) gives
  // no ticks.
  const double steps = std::trunc(a.x_max / x_step);
  if (steps >= INT16_MIN && steps <= INT16_MAX) {
    const int k = static_cast<int16_t>(steps);
    for (int i = 0; i <= k; ++i) {
      int16_t tx;
      if (to_coordinate(a.left + i * x_step * width / a.x_max, &tx)) tick(tx, a.bottom, tx, a.bottom + 3);
    }
  }
  int16_t step_x;
  if (to_coordinate(value_to_x(x_step, a.left, a.right, a.x_max), &step_x))
    label(step_x - 5, a.bottom + 4, large_or(a.x_max, "%1.1f"), x_step);
  common_scales(a, "%2.1f");
}
