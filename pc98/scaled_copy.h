// A rectangle of a frame of 32-bit pixels copied into a bigger picture at a
// whole scale, every pixel a square of scale x scale: the window's picture
// with square dots, a few rectangles of it a frame.
#pragma once

#include <cstdint>

namespace pc98 {

struct PixelsView {
  uint32_t* pixels = nullptr;
  int pitch = 0;  // pixels from a row to the next
};

// Pixels x0..x1-1 of rows y0..y1-1 of `from` (pitch `from_pitch`) into `to`,
// pixel (x, y) to the square whose top left is (left + (x - x0) * scale,
// top + (y - y0) * scale); `to` must hold all of them.
void copy_scaled(const uint32_t* from, int from_pitch, int x0, int y0, int x1, int y1, int scale, PixelsView to,
                 int left, int top);

}  // namespace pc98
