/*
 * Scales data values linearly into a chart rectangle as doubles, then truncates and range-checks
 * them into pixels.
 */
#include "graph/axis.h"

#include <cmath>

double value_to_x(double value, int16_t left, int16_t right, double max) {
  const int16_t width = static_cast<int16_t>(right - left);
  return left + static_cast<double>(width) * value / max;
}

double value_to_y(double value, int16_t top, int16_t bottom, double max) {
  // Top 10, bottom 110: height is -100, so half of max gives 110 - 50 = 60.
  const int16_t height = static_cast<int16_t>(top - bottom);
  return bottom + static_cast<double>(height) * value / max;
}

bool to_coordinate(double mapped, int16_t* c) {
  const double t = std::trunc(mapped);
  // Negated so that NaN, which fails both comparisons, is refused too.
  if (!(t >= INT16_MIN && t <= INT16_MAX)) return false;
  *c = static_cast<int16_t>(t);
  return true;
}

bool point_of(const ChartArea& area, double x, double y, int16_t* px, int16_t* py) {
  // When only y is refused, *px has already been written.
  return to_coordinate(value_to_x(x, area.left, area.right, area.x_max), px) &&
         to_coordinate(value_to_y(y, area.top, area.bottom, area.y_max), py);
}
