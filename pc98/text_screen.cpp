// The text screen's cells: clearing, scrolling, and reading rows back as UTF-8.
#include "pc98/text_screen.h"

#include "pc98/sjis.h"

namespace pc98 {
namespace {

// A half of a two-column character whose other half is gone reads as a
// space, so no half glyph is ever left on the screen.
void blank_half(Cell& c) {
  c.kind = CellKind::single;
  c.code = ' ';
}

}  // namespace

void TextScreen::clear() {
  for (auto& row : cells) row.fill(Cell{});
  cursor_col = 1;
  cursor_row = 1;
}

void TextScreen::clear_row(int row, int from_col, int to_col) {
  if (row < 1 || row > kTextRows) return;
  if (from_col < 1) from_col = 1;
  if (to_col > kTextCols) to_col = kTextCols;
  if (from_col > to_col) return;
  auto& r = cells[row - 1];
  // A two-column character cut by the edge of the erased span loses its
  // other half too.
  if (r[from_col - 1].kind == CellKind::wide_right && from_col > 1) blank_half(r[from_col - 2]);
  if (r[to_col - 1].kind == CellKind::wide_left && to_col < kTextCols) blank_half(r[to_col]);
  for (int c = from_col; c <= to_col; ++c) r[c - 1] = Cell{};
}

void TextScreen::scroll_up() {
  for (int r = 1; r < kTextRows; ++r) cells[r - 1] = cells[r];
  cells[kTextRows - 1].fill(Cell{});
}

std::string TextScreen::row_utf8(int row) const {
  if (row < 1 || row > kTextRows) return {};
  std::string out;
  size_t kept = 0;  // length of out up to its last non-blank character
  for (const Cell& c : cells[row - 1]) {
    switch (c.kind) {
      case CellKind::empty:
        out.push_back(' ');
        continue;
      case CellKind::wide_right:
        continue;  // written once, with its left half
      case CellKind::single:
        if (c.code == ' ') {
          out.push_back(' ');
          continue;
        }
        out += sjis_char_to_utf8(c.code);
        break;
      case CellKind::wide_left:
        out += sjis_char_to_utf8(c.code);
        break;
    }
    kept = out.size();
  }
  out.resize(kept);
  return out;
}

std::string TextScreen::dump_utf8() const {
  std::string out;
  size_t kept = 0;  // up to the last row that is not empty
  for (int r = 1; r <= kTextRows; ++r) {
    if (r > 1) out.push_back('\n');
    std::string line = row_utf8(r);
    out += line;
    if (!line.empty()) kept = out.size();
  }
  out.resize(kept);
  return out;
}

}  // namespace pc98
