// The outline filters' rule done the slow way, one dot at a time with
// test_pixel and set_pixel: the reference the fast filters are held to.
#pragma once

#include <cstdint>

#include "raster/pixels.h"

namespace outline_reference {

// The filters' walk along one line, one dot at a time, as it is described:
// equal neighbours make the dot black; a set dot before a clear one becomes
// white; a clear dot before a set one makes the set one white and the walk
// steps over it. The dot after the last one reads as clear.
template <typename Dot>
inline void walk_line(int n, Dot dot) {
  int p = 0;
  while (p < n) {
    const auto [x, y] = dot(p);
    const auto [nx, ny] = dot(p + 1);
    const bool a = test_pixel(x, y);
    const bool b = test_pixel(nx, ny);  // off the screen beyond the last dot: false
    if (a == b) {
      set_pixel(x, y, 0);
      p += 1;
    } else if (a) {
      set_pixel(x, y, 15);
      p += 1;
    } else {
      set_pixel(nx, ny, 15);
      p += 2;
    }
  }
}

struct Point {
  int16_t x, y;
};

inline void walk_vertical() {
  for (int16_t y = 0; y < kScreenH; ++y) walk_line(kScreenW, [y](int p) { return Point{int16_t(p), y}; });
}

inline void walk_horizontal() {
  for (int16_t x = 0; x < kScreenW; ++x) walk_line(kScreenH, [x](int p) { return Point{x, int16_t(p)}; });
}

}  // namespace outline_reference
