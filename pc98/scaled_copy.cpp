/*
 * Enlarges a pixel rectangle by widening each source row once into the picture, then duplicating
 * that finished row downwards.
 */
#include "pc98/scaled_copy.h"

#include <cstddef>
#include <cstring>

namespace pc98 {

void copy_scaled(const uint32_t* from, int from_pitch, int x0, int y0, int x1, int y1, int scale, PixelsView to,
                 int left, int top) {
  // Past this n is positive, so its cast to size_t cannot wrap.
  if (x1 <= x0 || y1 <= y0 || scale < 1) return;
  const int n = x1 - x0;
  const std::size_t row_bytes = static_cast<std::size_t>(n) * static_cast<std::size_t>(scale) * sizeof(uint32_t);
  for (int y = y0; y < y1; ++y) {
    const uint32_t* src = from + static_cast<std::ptrdiff_t>(y) * from_pitch + x0;
    // With top 10, y0 4 and scale 2, source row 6 lands on picture row 14.
    uint32_t* first = to.pixels + static_cast<std::ptrdiff_t>(top + (y - y0) * scale) * to.pitch + left;
    // The first row of the squares widened, the others copies of it.
    if (scale == 2) {
      for (int i = 0; i < n; ++i) first[2 * i] = first[2 * i + 1] = src[i];
    } else {
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < scale; ++j) first[i * scale + j] = src[i];
    }
    // Copies the widened pixels, not the whole pitch, so the picture beside the rectangle stays.
    for (int r = 1; r < scale; ++r) std::memcpy(first + static_cast<std::ptrdiff_t>(r) * to.pitch, first, row_bytes);
  }
}

}  // namespace pc98
