// The display's picture: one frame of 640x400 pixels composed from the
// graphics planes through the palette, the marks flipped since the last
// frame, the text screen drawn with the font ROM, and the mouse cursor.
// A pure function of what it is handed, so that it can be tested on small
// cases and timed on its own.
#pragma once

#include <cstdint>

#include "pc98/font_rom.h"
#include "pc98/screen_file/planes.h"
#include "pc98/screen_file/screen_format.h"
#include "pc98/text_screen.h"
#include "pc98/screen_file/vram.h"

namespace pc98 {

// One pixel: 0x00RRGGBB.
using Pixel = uint32_t;
inline constexpr int kFramePixels = kScreenWidth * kScreenHeight;

struct CursorView {
  bool shown = false;
  const uint8_t* pattern = nullptr;  // 64 bytes: 2 a row, 32 rows, MSB leftmost
  int hot_col = 0, hot_row = 0;
  int colour = 1;  // 0 blue, 1 red, 2 green
  int x = 0, y = 0;  // the pointer in screen dots
};

struct FrameInput {
  const uint8_t* planes = nullptr;       // kPlanesBytes, now
  const uint8_t* flip_log = nullptr;     // bits XOR-flipped since the last frame, or null
  const uint8_t* last_planes = nullptr;  // the planes as the last frame took them, or null
  const VideoRegisters* registers = nullptr;
  const TextScreen* text = nullptr;
  FontView font;  // no functions: blank characters
  CursorView cursor;
  bool blink_on = true;  // phase of blinking text and of the text cursor
};

// Colours of the layers above the picture.
Pixel text_colour(uint8_t attr);   // digital colour of an attribute's bits 0..2
Pixel cursor_colour(int selector);  // the mouse cursor: 0 blue, 1 red, 2 green
// The picture's colours are palette_colour (pc98/screen_file/planes.h).

// Composes one frame into `out` (kFramePixels, row after row).
void compose_frame(const FrameInput& in, Pixel* out);
// The same for the dots x0..x1-1 of the rows y0..y1-1 only: the other
// pixels of `out` are left as they are.
void compose_area(const FrameInput& in, Pixel* out, int x0, int y0, int x1, int y1);

// The function-key line as it is drawn on row 25 while it is on: the
// columns (1-based, inclusive) of the ten reverse-video label boxes.
struct FkeyBox {
  int first_col, last_col;
};
inline constexpr FkeyBox kFkeyBoxes[10] = {
    {5, 10},  {12, 17}, {19, 24}, {26, 31}, {33, 38},
    {43, 48}, {50, 55}, {57, 62}, {64, 69}, {71, 76},
};

}  // namespace pc98
