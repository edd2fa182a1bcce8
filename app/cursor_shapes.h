// The nine built-in mouse cursor shapes and the setters of the cursor fields
// of the settings.
#pragma once

#include <cstdint>

inline constexpr int kCursorShapeCount = 9;

// Shapes 1..9 at index 0..8: cursor shape texts of 512 characters, 32 rows of
// 16, drawn with "@" and one "+" at the hot spot.
extern const char* const cursor_shapes[kCursorShapeCount];

// k 0..8 copies built-in shape k + 1 into settings.cursor_shape; any other k
// changes nothing.
void set_cursor_shape(int16_t k);

// k 0 blue, 1 red, 2 green into settings.cursor_colour; any other k changes
// nothing.
void set_cursor_colour(int16_t k);
