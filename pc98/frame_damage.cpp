#include "pc98/frame_damage.h"

#include <algorithm>
#include <cstring>

namespace pc98 {
namespace {

constexpr int kRowBytes = kScreenWidth / 8;
constexpr int kWords = kRowBytes / 8;  // 64-bit words a row
const std::bitset<kDamageCols> kWordCells(0xFF);  // the cells of a word, the first word's

uint64_t load(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Calls f(first col, end col) for each run of damaged cells in row `row`.
template <typename F>
void for_each_run(const FrameDamage& d, int row, F&& f) {
  for (int c = 0; c < kDamageCols;) {
    if (!d.at(c, row)) {
      ++c;
      continue;
    }
    int e = c;
    while (e < kDamageCols && d.at(e, row)) ++e;
    f(c, e);
    c = e;
  }
}

}  // namespace

void FrameDamage::add_dots(int x0, int y0, int x1, int y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, int{kScreenWidth});
  y1 = std::min(y1, int{kScreenHeight});
  if (x0 >= x1 || y0 >= y1) return;
  for (int row = y0 / kDamageCellH; row <= (y1 - 1) / kDamageCellH; ++row)
    for (int col = x0 / kDamageCellW; col <= (x1 - 1) / kDamageCellW; ++col) mark(col, row);
}

void FrameDamage::add_all() {
  for (auto& r : rows_) r.set();
  count_ = kDamageCols * kDamageRows;
}

void FrameDamage::clear() {
  if (count_ == 0) return;
  for (auto& r : rows_) r.reset();
  count_ = 0;
}

void FrameDamage::add_plane_changes(const uint8_t* planes, const uint8_t* last_planes, const uint8_t* flips,
                                    const uint8_t* last_flips) {
  // A row of cells at a time: most are as they were, which memcmp tells
  // fastest; in the others what differs in any plane or any of a cell's
  // rows is ORed together, a word of eight cells at a time.
  constexpr size_t kChunk = kDamageCellH * kRowBytes;
  for (int row = 0; row < kDamageRows; ++row) {
    const size_t from = static_cast<size_t>(row) * kChunk;
    bool same = true;
    for (int k = 0; k < kPlaneCount && same; ++k) {
      const size_t first = static_cast<size_t>(k) * kPlaneBytes + from;
      same = std::memcmp(planes + first, last_planes + first, kChunk) == 0 &&
             (!flips || std::memcmp(flips + first, last_flips + first, kChunk) == 0);
    }
    if (same) continue;
    uint64_t diff[kWords] = {};
    for (int k = 0; k < kPlaneCount; ++k) {
      const size_t first = static_cast<size_t>(k) * kPlaneBytes + from;
      for (size_t at = first; at < first + kChunk; at += kRowBytes)
        for (int w = 0; w < kWords; ++w) {
          const size_t b = at + static_cast<size_t>(w) * 8;
          diff[w] |= (load(planes + b) ^ load(last_planes + b)) |
                     (flips ? load(flips + b) ^ load(last_flips + b) : 0);
        }
    }
    for (int w = 0; w < kWords; ++w) mark_bytes(diff[w], w, row);
  }
}

// A word of eight cells at a time, as in add_plane_changes: every cell of
// a word that `where` has a cell in is looked at (what differs there is
// damage all the same).
void FrameDamage::add_plane_changes_in(const FrameDamage& where, const uint8_t* planes, const uint8_t* last_planes,
                                       const uint8_t* flips, const uint8_t* last_flips) {
  for (int row = 0; row < kDamageRows; ++row) {
    const std::bitset<kDamageCols>& r = where.rows_[row];
    if (r.none()) continue;
    for (int w = 0; w < kWords; ++w) {
      if ((r >> (w * 8) & kWordCells).none()) continue;
      uint64_t diff = 0;
      for (int k = 0; k < kPlaneCount; ++k)
        for (int y = row * kDamageCellH; y < (row + 1) * kDamageCellH; ++y) {
          const size_t b = static_cast<size_t>(k) * kPlaneBytes + static_cast<size_t>(y) * kRowBytes + w * 8;
          diff |= (load(planes + b) ^ load(last_planes + b)) |
                  (load(flips + b) ^ (last_flips ? load(last_flips + b) : 0));
        }
      mark_bytes(diff, w, row);
    }
  }
}

void FrameDamage::add_flip_changes(const TouchMap& touched, const FrameDamage& looked, const FrameDamage& returned,
                                   const uint8_t* planes, const uint8_t* last_planes, const uint8_t* flips,
                                   const uint8_t* last_flips) {
  FrameDamage flipped, again, fresh;
  flipped.add_touched(touched);
  again.add_common(flipped, looked);
  fresh.add_except(flipped, looked);
  add_plane_changes_in(again, planes, last_planes, flips, last_flips);
  add_plane_changes_in(fresh, planes, last_planes, flips, nullptr);  // no flips there at the last frame
  add_except(returned, flipped);
}

void FrameDamage::add_touched(const TouchMap& touched) {
  static_assert(kTouchBytes == 8 && kRowBytes % kTouchBytes == 0, "a byte of the map is a word of eight cells");
  constexpr int kPerRow = kRowBytes / kTouchBytes;  // 10
  constexpr int kPerCellRow = kPerRow * kDamageCellH;  // 50, one after the other
  for (int row = 0; row < kDamageRows; ++row) {
    const uint8_t* t = touched.bytes + row * kPerCellRow;
    // Most rows of cells have nothing touched: six words and two bytes say so.
    uint64_t any = t[kPerCellRow - 2] | t[kPerCellRow - 1];
    for (int i = 0; i + 8 <= kPerCellRow; i += 8) any |= load(t + i);
    if (any == 0) continue;
    for (int w = 0; w < kPerRow; ++w) {
      uint8_t on = 0;
      for (int y = 0; y < kDamageCellH; ++y) on |= t[y * kPerRow + w];
      if (on)
        for (int i = 0; i < 8; ++i) mark(w * 8 + i, row);
    }
  }
}

void FrameDamage::add_returned_marks(const std::vector<DotRect>& rects, const uint8_t* planes,
                                     const uint8_t* last_planes, const uint8_t* flips) {
  for (const DotRect& r : rects)
    for (int y = r.y0; y < r.y1; ++y)
      for (int b = r.x0 / 8; b < (r.x1 + 7) / 8; ++b)
        for (int k = 0; k < kPlaneCount; ++k) {
          const size_t at = static_cast<size_t>(k) * kPlaneBytes + static_cast<size_t>(y) * kRowBytes + b;
          if (flips[at] & ~(planes[at] ^ last_planes[at])) {
            mark(b, y / kDamageCellH);
            break;
          }
        }
}

void FrameDamage::add_except(const FrameDamage& other, const FrameDamage& except) {
  add_rows(other, except, [](const Row& a, const Row& b) { return a & ~b; });
}

void FrameDamage::add_common(const FrameDamage& other, const FrameDamage& also) {
  add_rows(other, also, [](const Row& a, const Row& b) { return a & b; });
}

std::vector<DotRect> FrameDamage::rects() const {
  std::vector<DotRect> out;
  if (!any()) return out;
  // The rectangles that reach down to the row being looked at, and the ones
  // that will reach below it.
  std::vector<size_t> open, next;
  for (int row = 0; row < kDamageRows; ++row) {
    next.clear();
    if (rows_[row].none()) {
      open.clear();
      continue;
    }
    for_each_run(*this, row, [&](int c0, int c1) {
      const int x0 = c0 * kDamageCellW, x1 = c1 * kDamageCellW;
      const auto same = std::find_if(open.begin(), open.end(), [&](size_t i) { return out[i].x0 == x0 && out[i].x1 == x1; });
      if (same != open.end()) {
        out[*same].y1 += kDamageCellH;
        next.push_back(*same);
      } else {
        out.push_back({x0, row * kDamageCellH, x1, (row + 1) * kDamageCellH});
        next.push_back(out.size() - 1);
      }
    });
    open.swap(next);
  }
  return out;
}

void copy_rects(const std::vector<DotRect>& rects, const uint8_t* from, uint8_t* to) {
  for (const DotRect& r : rects) {
    const int first = r.x0 / 8, n = (r.x1 + 7) / 8 - first;
    for (int k = 0; k < kPlaneCount; ++k)
      for (int y = r.y0; y < r.y1; ++y) {
        const size_t at = static_cast<size_t>(k) * kPlaneBytes + static_cast<size_t>(y) * kRowBytes + first;
        // The side of a band is a column of single bytes: a call a byte
        // would cost more than the byte.
        if (n == 1)
          to[at] = from[at];
        else
          std::memcpy(to + at, from + at, static_cast<size_t>(n));
      }
  }
}

}  // namespace pc98
