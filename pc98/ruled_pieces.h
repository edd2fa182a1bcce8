// The NEC ruled-line pieces of the font ROM: two JIS rows of the same 76
// pieces in the order of the box-drawing characters (light and heavy lines,
// dashes, corners, tees and crosses), one row half-width (8 dots), one
// full-width (16 dots). They are drawn from a table of arms so that every
// line meets its neighbour exactly at the cell edge.
#pragma once

#include <cstdint>

namespace pc98 {

inline constexpr int kRuledPieceCount = 76;
inline constexpr uint16_t kRuledHalfFirstJis = 0x2B24;  // Shift-JIS 0x8643
inline constexpr uint16_t kRuledFullFirstJis = 0x2C24;  // Shift-JIS 0x86A2

// Draws piece `index` (0..75) into a cell `width` dots wide (8 or 16) and 16
// rows high: width / 8 bytes a row, MSB leftmost. The cell is cleared first.
void draw_ruled_piece(int index, int width, uint8_t* cell);

}  // namespace pc98
