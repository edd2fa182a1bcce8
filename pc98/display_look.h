// What a backend that presents frames looks at to tell whether a new frame
// would look different: the mouse cursor as drawn, and whether anything of
// the display blinks.
#pragma once

#include <array>
#include <cstdint>

#include "pc98/compose.h"
#include "pc98/input.h"
#include "pc98/machine_services.h"
#include "pc98/text_screen.h"

namespace pc98 {

struct CursorSnapshot {
  bool shown = false;
  std::array<uint8_t, 64> pattern{};
  int hot_col = 0, hot_row = 0, colour = 0, x = 0, y = 0;
  bool operator==(const CursorSnapshot&) const = default;
  // Whether a frame showing one looks different from a frame showing the other.
  bool looks_different(const CursorSnapshot& o) const { return (shown || o.shown) && !(*this == o); }
};

// What a frame of `f` is composed from, the cursor and the blink left for
// the caller: the planes, their flips and the last frame's (null when there
// is none), the registers, the text screen and its font.
inline FrameInput frame_input(const MachineFrame& f, const uint8_t* last_planes) {
  FrameInput in;
  in.planes = f.planes;
  in.flip_log = f.flip_log;
  in.last_planes = last_planes;
  in.registers = f.registers;
  in.text = f.text;
  in.font = f.font;
  return in;
}

// The driver's cursor drawn at (x, y).
inline CursorSnapshot cursor_snapshot(const MouseDriver& mouse, int x, int y) {
  CursorSnapshot c;
  c.shown = mouse.shown;
  c.pattern = mouse.pattern;
  c.hot_col = mouse.hot_col;
  c.hot_row = mouse.hot_row;
  c.colour = mouse.colour;
  c.x = x;
  c.y = y;
  return c;
}

// Whether anything of the display would blink: the text cursor, or text
// with the blink attribute.
inline bool anything_blinks(const MachineFrame& f) {
  if (f.text->cursor_visible) return true;
  for (const auto& row : f.text->cells)
    for (const Cell& c : row)
      if (c.kind != CellKind::empty && (c.attr & kAttrBlink)) return true;
  return false;
}

}  // namespace pc98
