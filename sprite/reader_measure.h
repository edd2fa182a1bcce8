// The two passes of the sprite data reader over an open file: measuring the
// picture and drawing it. Neither keeps the picture in memory.
#pragma once

#include <cstdint>
#include <cstdio>

// Lines are taken in pieces of at most this many characters; a longer line
// is handled as several lines.
inline constexpr int kPieceChars = 644;

// The largest picture that fits: 639 dots wide, 399 rows high.
inline constexpr int kSpriteMaxWidth = 639;
inline constexpr int kSpriteMaxHeight = 399;

// Measures the picture from the current position of f: *width the most dots
// of a counted line, *height the number of counted lines. Returns 0 when the
// picture fits, 1 as soon as it is known to be too large (reading stops
// there, so an endless file ends too), -1 when reading fails.
int measure_sprite(FILE* f, int* width, int* height);

// Draws the "B" dots of the file in colour 15 with its top left dot at
// (x, y); "." leaves the screen as it is. Stops below the screen's bottom.
void draw_sprite(FILE* f, int16_t x, int16_t y);
