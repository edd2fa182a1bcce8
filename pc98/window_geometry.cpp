/*
 * Scales by integer division and centres what is left over; the pointer's way back divides by the
 * rectangle's own size.
 */
#include "pc98/window_geometry.h"

#include <algorithm>
#include <cmath>

namespace pc98 {

int picture_height(bool four_by_three) { return four_by_three ? 480 : 400; }

int fit_scale(int w, int h, bool four_by_three) {
  // An output of 1920x1080 gives min(3, 2) = 2.
  return std::max(1, std::min(w / 640, h / picture_height(four_by_three)));
}

PictureRect picture_rect(int out_w, int out_h, bool four_by_three) {
  const int s = fit_scale(out_w, out_h, four_by_three);
  PictureRect r;
  r.w = 640 * s;
  r.h = picture_height(four_by_three) * s;
  r.x = (out_w - r.w) / 2;
  r.y = (out_h - r.h) / 2;
  return r;
}

void output_to_dot(const PictureRect& r, double ox, double oy, int& x, int& y) {
  // Floor, since a bare cast would turn -0.5 into dot 0, inside the picture.
  x = static_cast<int>(std::floor((ox - r.x) * 640.0 / r.w));
  y = static_cast<int>(std::floor((oy - r.y) * 400.0 / r.h));
}

}  // namespace pc98
