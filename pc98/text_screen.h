// The 80x25 text screen: cells of character and attribute, the cursor, the
// text cursor and function-key line switches.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pc98 {

inline constexpr int kTextCols = 80;
inline constexpr int kTextRows = 25;

// Attribute byte: bits 0..2 colour (bit 0 blue, bit 1 red, bit 2 green; so
// 1 blue, 2 red, 3 magenta, 4 green, 5 cyan, 6 yellow, 7 white), bit 3
// reverse video, bit 4 blink, bit 5 underline.
inline constexpr uint8_t kAttrColourMask = 0x07;
inline constexpr uint8_t kAttrReverse = 0x08;
inline constexpr uint8_t kAttrBlink = 0x10;
inline constexpr uint8_t kAttrUnderline = 0x20;
inline constexpr uint8_t kAttrNormal = 0x07;  // white, not reversed

enum class CellKind : uint8_t {
  empty,       // nothing written since the last clear: the picture shows
  single,      // a one-column character, `code` is its byte (0x20..0xFF), a
               // one-column ruled piece (0x8643..0x868F), kReplacementCode for
               // a byte that is no character, or a two-byte character the
               // shell's terminal gave one column (drawn squeezed)
  wide_left,   // left half of a two-column character, `code` its Shift-JIS code
  wide_right,  // right half; `code` repeats the Shift-JIS code
};

struct Cell {
  CellKind kind = CellKind::empty;
  uint16_t code = 0;
  uint8_t attr = kAttrNormal;
};

// Shift-JIS code of the replacement glyph for bytes that are no valid character.
inline constexpr uint16_t kReplacementCode = 0x81A0;  // "□"

struct TextScreen {
  std::array<std::array<Cell, kTextCols>, kTextRows> cells{};
  int cursor_col = 1;  // 1..80
  int cursor_row = 1;  // 1..25
  bool cursor_visible = true;     // text cursor on ("\033[>5l") / off ("\033[>5h")
  bool fkey_line_visible = true;  // function-key line on ("\033[>1l") / off ("\033[>1h")

  Cell& at(int col, int row) { return cells[row - 1][col - 1]; }
  const Cell& at(int col, int row) const { return cells[row - 1][col - 1]; }
  void clear();
  void clear_row(int row, int from_col = 1, int to_col = kTextCols);
  void scroll_up();  // row 1 goes, a blank row comes in at the bottom
  // Row text as UTF-8, trailing blanks removed; empty cells read as spaces.
  std::string row_utf8(int row) const;
  // The whole screen, rows joined by '\n', trailing empty rows removed.
  std::string dump_utf8() const;
};

}  // namespace pc98
