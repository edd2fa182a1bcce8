// The one process-wide settings record and its start values.
#pragma once

#include <cstdint>

inline constexpr int kCursorShapeChars = 512;  // 32 rows of 16

// The members' initialisers are the start values of every run; the cursor
// shape starts empty and is filled in by the start-up (built-in shape 6).
struct AppSettings {
  int16_t grid_spacing = 20;   // 10, 20 or 40 dots
  int16_t menu_col = 1;        // (1,1), (53,1), (1,14) or (53,14)
  int16_t menu_row = 1;
  int16_t cursor_colour = 1;   // 0 blue, 1 red, 2 green
  char cursor_shape[kCursorShapeChars + 1] = {};  // a cursor shape text
};

extern AppSettings settings;
