// The two passes of the sprite data reader over an open file: measuring the
// picture and drawing it. Neither keeps the picture in memory. The drawing
// pass hands its dots to a setter, so that the same rules draw on the
// machine's screen, on a mapped screen file or into a picture in memory.
#pragma once

#include <cstdint>
#include <cstdio>

// Lines are taken in pieces of at most this many characters; a longer line
// is handled as several lines.
inline constexpr int kPieceChars = 644;

// The largest picture that fits: 639 dots wide, 399 rows high.
inline constexpr int kSpriteMaxWidth = 639;
inline constexpr int kSpriteMaxHeight = 399;

// What measuring found: the picture fits; it is too large, known as soon
// as a line makes it so (reading stops there, so an endless file ends too);
// reading the file failed.
enum class Measure { fits, too_large, unreadable };

// Measures the picture from the current position of f: *width the most dots
// of a counted line, *height the number of counted lines (both as far as
// reading went).
Measure measure_sprite(FILE* f, int* width, int* height);

// The same with other limits: too large means wider than max_width or
// higher than max_height.
Measure measure_sprite_within(FILE* f, int max_width, int max_height, int* width, int* height);

// Takes n >= 1 adjacent "B" dots of one row, the leftmost at (x, y).
using SpriteRunSetter = void (*)(void* context, int x, int y, int n);

// The drawing pass onto an area of area_width x area_height dots: the "B"
// dots of the file go to set with the file's top left dot at (x, y), x and
// y >= 0; "." dots are not handed over. Dots right of the area are dropped
// and rows below it are not read.
void draw_sprite_runs(FILE* f, int x, int y, int area_width, int area_height, SpriteRunSetter set,
                      void* context);
