// How the text of a sprite data file is built, for any way of testing a
// dot: a template, so that test_pixel is folded into the loop.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "sprite/format/transform.h"

template <typename Dot>
inline std::string sprite_data_build(const char* macro, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                                     SpriteTransform transform, Dot dot_set) {
  const int width = x2 - x1 + 1;
  const int height = y2 - y1 + 1;
  const bool turned = transform == rotated_cw || transform == rotated_ccw;
  const int rows = turned ? width : height;
  const int cols = turned ? height : width;

  // Every transform walks the region from one corner: the dot written at
  // row r, column c is (x0 + c*cx + r*rx, y0 + c*cy + r*ry).
  int x0 = x1, y0 = y1, cx = 1, cy = 0, rx = 0, ry = 1;
  switch (transform) {
    case as_is:
    case inverted:
      break;
    case mirrored:
      x0 = x2; cx = -1;
      break;
    case flipped:
      y0 = y2; ry = -1;
      break;
    case rotated_cw:  // (x1 + r, y2 - c)
      x0 = x1; y0 = y2; cx = 0; cy = -1; rx = 1; ry = 0;
      break;
    case rotated_ccw:  // (x2 - r, y1 + c)
      x0 = x2; y0 = y1; cx = 0; cy = 1; rx = -1; ry = 0;
      break;
  }
  // Indexed by the dot's bit: no branch on the picture's contents.
  const char marks[2] = {transform == inverted ? 'B' : '.', transform == inverted ? '.' : 'B'};

  char header[64];
  const int header_tail = std::snprintf(header, sizeof header, "}(%d,%d)[1zw,1zh]\r\n", rows, cols);
  const size_t macro_len = std::strlen(macro);
  const size_t line_len = static_cast<size_t>(cols) + 4;  // ":" marks "|" CR LF
  std::string text(9 + macro_len + static_cast<size_t>(header_tail) + rows * line_len + 12, '\0');

  char* p = text.data();
  std::memcpy(p, "\\sprite{\\", 9);
  p += 9;
  std::memcpy(p, macro, macro_len);
  p += macro_len;
  std::memcpy(p, header, static_cast<size_t>(header_tail));
  p += header_tail;
  for (int r = 0; r < rows; ++r) {
    int x = x0 + r * rx;
    int y = y0 + r * ry;
    *p++ = ':';
    for (int c = 0; c < cols; ++c) {
      *p++ = marks[dot_set(static_cast<int16_t>(x), static_cast<int16_t>(y)) & 1];
      x += cx;
      y += cy;
    }
    std::memcpy(p, "|\r\n", 3);
    p += 3;
  }
  std::memcpy(p, "\\endsprite\r\n", 12);
  return text;
}

