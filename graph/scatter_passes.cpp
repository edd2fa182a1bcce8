/*
 * Maps the pairs of a file to dots and computes their correlation. The statistics need two passes,
 * since the deviations can be summed only once the means are known.
 */
#include "graph/scatter_passes.h"

#include <cmath>

#include "graph/chart_steps.h"
#include "graph/data_file.h"
#include "raster/pixels.h"

bool scatter_dots(const char* name, const ChartArea& area) {
  return for_each_group(name, 2, [&](const double* v) {
    int16_t x, y;
    if (point_of(area, v[0], v[1], &x, &y)) set_pixel(x, y, 15);
  });
}

ScatterStatistics scatter_statistics(const char* name) {
  ScatterStatistics s;
  double sum_x = 0.0, sum_y = 0.0;
  if (!for_each_group(name, 2, [&](const double* v) {
        ++s.n;
        sum_x += v[0];
        sum_y += v[1];
      }))
    exit_cant_open();
  // An empty file would otherwise divide by 0.
  const double mean_x = s.n > 0 ? sum_x / static_cast<double>(s.n) : 0.0;
  const double mean_y = s.n > 0 ? sum_y / static_cast<double>(s.n) : 0.0;

  double sxx = 0.0, syy = 0.0, sxy = 0.0;
  if (!for_each_group(name, 2, [&](const double* v) {
        const double dx = v[0] - mean_x, dy = v[1] - mean_y;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
      }))
    exit_cant_open();
  if (s.n < 2) return s;
  const double n = static_cast<double>(s.n);
  const double sx = std::sqrt(sxx / n), sy = std::sqrt(syy / n);
  // For (1, 2) and (3, 6) the means are 2 and 4, sx = 1, sy = 2 and sxy / n = 2, so r = 1. A
  // column of equal values makes this 0 / 0, which the next test turns down.
  const double r = (sxy / n) / (sx * sy);
  s.has_r = sx > 0.0 && sy > 0.0 && std::isfinite(r);
  if (s.has_r) s.r = r;
  return s;
}
