/*
 * Paints the display into the caller's pixel buffer in layers, bottom first. compose_area cuts the
 * requested rectangle to the screen, and the layers index the buffer by that rectangle with no
 * further check against the screen size. The graphics, or black, must come first because they
 * overwrite the whole rectangle; text, the text cursor and the mouse cursor then change single
 * dots of what lies there. Nothing is remembered between calls: blink phase and earlier planes
 * come in with the input.
 */
#include "pc98/compose.h"

#include <algorithm>
#include <cstring>

#include "pc98/ruled_pieces.h"
#include "pc98/sjis.h"

namespace pc98 {
namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr uint16_t kReplacementJis = 0x2222;  // □

// The dots x0..x1-1 of the rows y0..y1-1 of the frame.
struct Area {
  int x0, y0, x1, y1;
  bool has(int y) const { return y >= y0 && y < y1; }
  // The part of the dots from x on, n of them, that lies in the area: the
  // first of them and how many.
  bool clip(int x, int n, int& first, int& end) const {
    // Both results are offsets from x, and end is one past the last dot. For x = 8, n = 8 and an
    // area of 10..12 (x1 = 13), first is 2 and end is 5.
    first = std::max(x, x0) - x;
    end = std::min(x + n, x1) - x;
    return first < end;
  }
};

void fill_area(Pixel* out, Area area, Pixel colour) {
  for (int y = area.y0; y < area.y1; ++y) std::fill(out + y * kScreenWidth + area.x0, out + y * kScreenWidth + area.x1, colour);
}

void compose_graphics(const FrameInput& in, Pixel* out, Area area) {
  const VideoRegisters& regs = *in.registers;
  // This switch blacks out the graphics layer alone; compose_area still draws text and cursor over
  // it.
  if (!regs.display_on) {
    fill_area(out, area, Pixel{0});
    return;
  }
  Pixel palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = palette_colour(regs, i);

  const uint8_t* p = in.planes;
  const bool marks = in.flip_log && in.last_planes;
  const int row_bytes = kScreenWidth / 8;
  // The end is rounded up so that a partly covered byte is visited: dots 10..12 give first_byte 1
  // and end_byte 2.
  const int first_byte = area.x0 / 8, end_byte = (area.x1 + 7) / 8;
  for (int y = area.y0; y < area.y1; ++y) {
    for (int column = first_byte; column < end_byte; ++column) {
      const int o = y * row_bytes + column;
      uint8_t b[kPlaneCount];
      for (int k = 0; k < kPlaneCount; ++k) {
        const int at = k * kPlaneBytes + o;
        uint8_t cur = p[at];
        if (marks) {
          // A bit flipped since the last frame that is back at its old value
          // was a mark drawn and removed in between: show it flipped.
          const uint8_t returned = static_cast<uint8_t>(in.flip_log[at] & ~(cur ^ in.last_planes[at]));
          // Take a bit that was 0 last frame and is logged as flipped. If it is 0 now, returned is
          // 1 and it shows as 1; if it is 1 now, it really changed, returned is 0 and it stays 1.
          // The change is made to the local copy, not to the planes.
          cur ^= returned;
        }
        b[k] = cur;
      }
      Pixel* dst = out + o * 8;
      // The byte's dots that lie in the area: all eight but at its ends.
      int first = 0, end = 8;
      // The result can be ignored: the column range holds just bytes that overlap the area.
      area.clip(column * 8, 8, first, end);
      // Eight dots of one colour (a plain background, a filled area): no
      // lookups of their own.
      const uint8_t all = b[0] & b[1] & b[2] & b[3], any = b[0] | b[1] | b[2] | b[3];
      if (any == 0 || all == 0xFF) {
        std::fill(dst + first, dst + end, palette[any == 0 ? 0 : 15]);
        continue;
      }
      const uint64_t idx = byte_colours(b);
      // The leftmost dot's colour number is taken from the lowest byte of idx.
      for (int i = first; i < end; ++i) dst[i] = palette[(idx >> (8 * i)) & 0x0F];
    }
  }
}

// The 16 rows of one column's glyph, MSB leftmost.
void cell_glyph(const FontView& font, const Cell& cell, uint8_t rows[kCellHeight]) {
  // A single cell can also hold a two-byte code, such as a half-width ruled piece; that goes on to
  // the kanji pattern below.
  if (cell.kind == CellKind::single && cell.code < 0x100) {
    std::memcpy(rows, font.ank16(font.font, static_cast<uint8_t>(cell.code)), kCellHeight);
    return;
  }
  static const uint8_t blank[2 * kCellHeight] = {};
  uint16_t jis = sjis_to_jis_code(cell.code);
  const uint8_t* wide = font.kanji16(font.font, jis);
  if (!wide) {
    // jis changes along with the pattern, so that the half-width test below judges the glyph
    // really used.
    jis = kReplacementJis;
    wide = font.kanji16(font.font, jis);
    if (!wide) wide = blank;
  }
  if (cell.kind == CellKind::wide_left || cell.kind == CellKind::wide_right) {
    // Both halves of a wide character carry the same code; the left cell takes the even bytes of
    // the pattern, the right cell the odd ones.
    const int half = cell.kind == CellKind::wide_right ? 1 : 0;
    for (int r = 0; r < kCellHeight; ++r) rows[r] = wide[2 * r + half];
    return;
  }
  // A two-byte character in one column: the half-width ruled pieces are
  // drawn in the left half of their pattern; anything else is squeezed to
  // half its width, every pair of dots becoming one.
  const bool half_width_piece = jis >= kRuledHalfFirstJis && jis < kRuledHalfFirstJis + kRuledPieceCount;
  for (int r = 0; r < kCellHeight; ++r) {
    if (half_width_piece) {
      rows[r] = wide[2 * r];
      continue;
    }
    // A pair gives ink if either dot is set, so one-dot strokes survive: bytes 0x40 0x03 become
    // 0x81.
    const unsigned both = (wide[2 * r] << 8) | wide[2 * r + 1];
    uint8_t squeezed = 0;
    for (int i = 0; i < 8; ++i)
      if (both & (0xC000u >> (2 * i))) squeezed |= static_cast<uint8_t>(0x80 >> i);
    rows[r] = squeezed;
  }
}

void draw_cell(Pixel* out, Area shown, int col0, int row0, const uint8_t rows[kCellHeight], Pixel colour, bool reverse) {
  int first = 0, end = 0;
  if (!shown.clip(col0 * kCellWidth, kCellWidth, first, end)) return;
  for (int r = 0; r < kCellHeight; ++r) {
    if (!shown.has(row0 * kCellHeight + r)) continue;
    Pixel* dst = out + (row0 * kCellHeight + r) * kScreenWidth + col0 * kCellWidth;
    const uint8_t bits = rows[r];
    for (int i = first; i < end; ++i) {
      const bool ink = bits & (0x80 >> i);
      // Reverse writes the whole cell, ink in black; otherwise dots without ink are left alone and
      // the graphics show through.
      if (reverse)
        dst[i] = ink ? Pixel{0} : colour;
      else if (ink)
        dst[i] = colour;
    }
  }
}

void invert_cell(Pixel* out, Area shown, int col0, int row0) {
  int first = 0, end = 0;
  if (!shown.clip(col0 * kCellWidth, kCellWidth, first, end)) return;
  for (int r = 0; r < kCellHeight; ++r) {
    if (!shown.has(row0 * kCellHeight + r)) continue;
    Pixel* dst = out + (row0 * kCellHeight + r) * kScreenWidth + col0 * kCellWidth;
    // Inverting twice restores the dot, so this relies on the layers below having been freshly
    // drawn in the area.
    for (int i = first; i < end; ++i) dst[i] ^= 0x00FFFFFF;
  }
}

void compose_fkey_line(Pixel* out, Area shown) {
  static const uint8_t blank[kCellHeight] = {};
  const Pixel white = text_colour(kAttrNormal);
  // A blank glyph in reverse gives a solid box. Columns are 1-based here and 0-based in draw_cell,
  // so box 5..10 covers dots 32..79.
  for (const FkeyBox& box : kFkeyBoxes)
    for (int col = box.first_col; col <= box.last_col; ++col) draw_cell(out, shown, col - 1, kTextRows - 1, blank, white, true);
}

void compose_text(const FrameInput& in, Pixel* out, Area shown) {
  const TextScreen& text = *in.text;
  // The bottom row's own cells are skipped while the key line is on, or their text would show in
  // the gaps between the boxes.
  const int last_row = text.fkey_line_visible ? kTextRows - 1 : kTextRows;
  const int first_row = shown.y0 / kCellHeight;
  const int first_col = shown.x0 / kCellWidth, end_col = std::min((shown.x1 + kCellWidth - 1) / kCellWidth, kTextCols);
  for (int row = first_row; row < last_row && row * kCellHeight < shown.y1; ++row) {
    for (int col = first_col; col < end_col; ++col) {
      const Cell& cell = text.cells[row][col];
      if (cell.kind == CellKind::empty) continue;
      if ((cell.attr & kAttrBlink) && !in.blink_on) continue;
      uint8_t rows[kCellHeight];
      if (in.font.ank16 && in.font.kanji16)
        cell_glyph(in.font, cell, rows);
      else
        std::memset(rows, 0, sizeof rows);
      // Set in the glyph before drawing, so the underline follows reverse video, and appears even
      // without font functions.
      if (cell.attr & kAttrUnderline) rows[kCellHeight - 1] = 0xFF;
      draw_cell(out, shown, col, row, rows, text_colour(cell.attr), (cell.attr & kAttrReverse) != 0);
    }
  }
  if (text.fkey_line_visible) compose_fkey_line(out, shown);
  // Comes after the text and key line so that it inverts whatever they left in the cell.
  if (text.cursor_visible && in.blink_on && text.cursor_col >= 1 && text.cursor_col <= kTextCols &&
      text.cursor_row >= 1 && text.cursor_row <= kTextRows)
    invert_cell(out, shown, text.cursor_col - 1, text.cursor_row - 1);
}

void compose_cursor(const CursorView& c, Pixel* out, Area shown) {
  if (!c.shown || !c.pattern) return;
  const Pixel colour = cursor_colour(c.colour);
  // The pattern's corner may lie off the screen: x = 0 with hot_col = 3 gives left = -3, and the
  // tests below drop dots 0..2 before the buffer is indexed.
  const int left = c.x - c.hot_col, top = c.y - c.hot_row;
  for (int r = 0; r < 32; ++r) {
    const int y = top + r;
    if (!shown.has(y)) continue;
    const unsigned bits = (c.pattern[2 * r] << 8) | c.pattern[2 * r + 1];
    if (!bits) continue;
    for (int i = 0; i < 16; ++i) {
      const int x = left + i;
      if (x < shown.x0 || x >= shown.x1) continue;
      if (bits & (0x8000u >> i)) out[y * kScreenWidth + x] = colour;
    }
  }
}

}  // namespace

Pixel text_colour(uint8_t attr) {
  // The bits add up, so 0x05 gives 0x00FFFF; higher attribute bits have no effect, and no colour
  // bits give black.
  Pixel p = 0;
  if (attr & 0x01) p |= 0x0000FF;  // blue
  if (attr & 0x02) p |= 0xFF0000;  // red
  if (attr & 0x04) p |= 0x00FF00;  // green
  return p;
}

Pixel cursor_colour(int selector) {
  switch (selector) {
    case 0: return 0x0000FF;
    case 1: return 0xFF0000;
    case 2: return 0x00FF00;
    default: return 0xFFFFFF;
  }
}

void compose_frame(const FrameInput& in, Pixel* out) { compose_area(in, out, 0, 0, kScreenWidth, kScreenHeight); }

void compose_area(const FrameInput& in, Pixel* out, int x0, int y0, int x1, int y1) {
  const Area area{std::max(x0, 0), std::max(y0, 0), std::min(x1, int{kScreenWidth}), std::min(y1, int{kScreenHeight})};
  // An empty or wholly off-screen rectangle leaves the buffer untouched.
  if (area.x0 >= area.x1 || area.y0 >= area.y1) return;
  // compose_graphics dereferences both, so if either is null the area is cleared to black instead,
  // which still gives the later layers a defined background.
  if (in.planes && in.registers)
    compose_graphics(in, out, area);
  else
    fill_area(out, area, Pixel{0});
  if (in.text) compose_text(in, out, area);
  compose_cursor(in.cursor, out, area);
}

}  // namespace pc98
