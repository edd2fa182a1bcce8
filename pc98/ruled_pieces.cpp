#include "pc98/ruled_pieces.h"

#include <cstring>

namespace pc98 {
namespace {

// Weight of an arm: none, light (one dot thick) or heavy (two dots), in
// that order.
enum class Weight : uint8_t { none, light, heavy };

// One letter each, so that a row of the table below reads as its pieces.
constexpr Weight N = Weight::none, L = Weight::light, H = Weight::heavy;

struct Arms {
  Weight up, right, down, left;
  uint8_t dashes;  // 0 solid; 3 or 4 dashes over the cell (straight pieces only)
};

constexpr Arms kPieces[kRuledPieceCount] = {
    {N, L, N, L, 0}, {N, H, N, H, 0}, {L, N, L, N, 0}, {H, N, H, N, 0},  // ─ ━ │ ┃
    {N, L, N, L, 3}, {N, H, N, H, 3}, {L, N, L, N, 3}, {H, N, H, N, 3},  // ┄ ┅ ┆ ┇
    {N, L, N, L, 4}, {N, H, N, H, 4}, {L, N, L, N, 4}, {H, N, H, N, 4},  // ┈ ┉ ┊ ┋
    {N, L, L, N, 0}, {N, H, L, N, 0}, {N, L, H, N, 0}, {N, H, H, N, 0},  // ┌ ┍ ┎ ┏
    {N, N, L, L, 0}, {N, N, L, H, 0}, {N, N, H, L, 0}, {N, N, H, H, 0},  // ┐ ┑ ┒ ┓
    {L, L, N, N, 0}, {L, H, N, N, 0}, {H, L, N, N, 0}, {H, H, N, N, 0},  // └ ┕ ┖ ┗
    {L, N, N, L, 0}, {L, N, N, H, 0}, {H, N, N, L, 0}, {H, N, N, H, 0},  // ┘ ┙ ┚ ┛
    {L, L, L, N, 0}, {L, H, L, N, 0}, {H, L, L, N, 0}, {L, L, H, N, 0},  // ├ ┝ ┞ ┟
    {H, L, H, N, 0}, {H, H, L, N, 0}, {L, H, H, N, 0}, {H, H, H, N, 0},  // ┠ ┡ ┢ ┣
    {L, N, L, L, 0}, {L, N, L, H, 0}, {H, N, L, L, 0}, {L, N, H, L, 0},  // ┤ ┥ ┦ ┧
    {H, N, H, L, 0}, {H, N, L, H, 0}, {L, N, H, H, 0}, {H, N, H, H, 0},  // ┨ ┩ ┪ ┫
    {N, L, L, L, 0}, {N, L, L, H, 0}, {N, H, L, L, 0}, {N, H, L, H, 0},  // ┬ ┭ ┮ ┯
    {N, L, H, L, 0}, {N, L, H, H, 0}, {N, H, H, L, 0}, {N, H, H, H, 0},  // ┰ ┱ ┲ ┳
    {L, L, N, L, 0}, {L, L, N, H, 0}, {L, H, N, L, 0}, {L, H, N, H, 0},  // ┴ ┵ ┶ ┷
    {H, L, N, L, 0}, {H, L, N, H, 0}, {H, H, N, L, 0}, {H, H, N, H, 0},  // ┸ ┹ ┺ ┻
    {L, L, L, L, 0}, {L, L, L, H, 0}, {L, H, L, L, 0}, {L, H, L, H, 0},  // ┼ ┽ ┾ ┿
    {H, L, L, L, 0}, {L, L, H, L, 0}, {H, L, H, L, 0}, {H, L, L, H, 0},  // ╀ ╁ ╂ ╃
    {H, H, L, L, 0}, {L, L, H, H, 0}, {L, H, H, L, 0}, {H, H, L, H, 0},  // ╄ ╅ ╆ ╇
    {L, H, H, H, 0}, {H, L, H, H, 0}, {H, H, H, L, 0}, {H, H, H, H, 0},  // ╈ ╉ ╊ ╋
};

constexpr int kRows = 16;
constexpr int kMidRow = 7;  // a light horizontal line; a heavy one adds row 8

void set_dot(uint8_t* cell, int width, int x, int y) {
  cell[y * (width / 8) + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
}

void fill(uint8_t* cell, int width, int x0, int x1, int y0, int y1) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) set_dot(cell, width, x, y);
}

// Whether position i of a line n dots long is inked when it is split into
// `dashes` dashes, each followed by a gap.
bool dash_on(int i, int n, int dashes) {
  if (dashes == 0) return true;
  const int seg = i * dashes / n;
  const int start = (seg * n + dashes - 1) / dashes;
  const int end = ((seg + 1) * n + dashes - 1) / dashes;  // one past
  const int gap = (end - start) >= 4 ? 2 : 1;
  return i < end - gap;
}

}  // namespace

void draw_ruled_piece(int index, int width, uint8_t* cell) {
  std::memset(cell, 0, static_cast<size_t>(width / 8 * kRows));
  if (index < 0 || index >= kRuledPieceCount) return;
  const Arms& a = kPieces[index];
  const int mid_col = width / 2 - 1;  // a light vertical line; a heavy one adds the next column

  // The centre block that joins the arms: as wide as the heaviest vertical
  // arm and as high as the heaviest horizontal one.
  const Weight vweight = a.up > a.down ? a.up : a.down;
  const Weight hweight = a.left > a.right ? a.left : a.right;
  const int cx0 = mid_col, cx1 = mid_col + (vweight == H ? 1 : 0);
  const int cy0 = kMidRow, cy1 = kMidRow + (hweight == H ? 1 : 0);

  auto thick = [](Weight w) { return w == H ? 1 : 0; };
  if (a.dashes) {
    if (a.left != N) {  // horizontal dashes across the cell
      for (int x = 0; x < width; ++x)
        if (dash_on(x, width, a.dashes)) fill(cell, width, x, x, kMidRow, kMidRow + thick(a.left));
    } else {
      for (int y = 0; y < kRows; ++y)
        if (dash_on(y, kRows, a.dashes)) fill(cell, width, mid_col, mid_col + thick(a.up), y, y);
    }
    return;
  }
  if (a.left != N) fill(cell, width, 0, cx1, kMidRow, kMidRow + thick(a.left));
  if (a.right != N) fill(cell, width, cx0, width - 1, kMidRow, kMidRow + thick(a.right));
  if (a.up != N) fill(cell, width, mid_col, mid_col + thick(a.up), 0, cy1);
  if (a.down != N) fill(cell, width, mid_col, mid_col + thick(a.down), cy0, kRows - 1);
}

}  // namespace pc98
