// The pixel operations the figures draw with, as small value types that the
// figure loops take as template arguments, so that the operation is folded
// into the loop instead of being called through a pointer for every dot.
//
// Coordinates are wider than 16 bits: a point outside the screen is dropped
// here, before it is narrowed, so that a sum such as cx - r can never wrap
// round onto the screen. Each operation also draws a row (y, x1..x2) and a
// column (x, y1..y2) a plane byte at a time, with the same result as its dot
// on every dot of them (x1 <= x2, y1 <= y2).
#pragma once

#include <algorithm>

#include "raster/pixels.h"

using PlotFn = void (*)(int16_t x, int16_t y, ColourIndex colour);

inline bool on_screen(int x, int y) {
  return x >= 0 && x < kScreenW && y >= 0 && y < kScreenH;
}

inline void plot(PlotFn op, int x, int y, ColourIndex colour) {
  if (on_screen(x, y)) op(static_cast<int16_t>(x), static_cast<int16_t>(y), colour);
}

namespace plot_detail {

inline constexpr int kRowBytes = graphics_detail::kRowBytes;
inline constexpr int kPlane = graphics_detail::kPlane;

// The part of x1..x2 on the screen, as its first and last byte with the
// masks of their dots; false when none of it is.
inline bool clip_row(int x1, int x2, int& first, int& last, uint8_t& head, uint8_t& tail) {
  x1 = std::max(x1, 0);
  x2 = std::min(x2, kScreenW - 1);
  if (x1 > x2) return false;
  first = x1 >> 3;
  last = x2 >> 3;
  head = static_cast<uint8_t>(0xFFu >> (x1 & 7));
  tail = static_cast<uint8_t>(0xFF00u >> ((x2 & 7) + 1));
  if (first == last) head = tail = static_cast<uint8_t>(head & tail);
  return true;
}

}  // namespace plot_detail

// set_pixel in colour C: every plane takes the colour's bit. A: each change
// of a byte one atomic operation (another process writes the planes too).
template <int C, bool A = false>
struct SetDots {
  static constexpr bool kByOffset = true;
  uint8_t* planes = pc98::gvram_plane(0);

  static constexpr bool bit(int k) { return (C >> k) & 1; }

  template <int K>
  [[gnu::always_inline]] static void plane_at(uint8_t* p, uint8_t mask) {
    if constexpr (bit(K))
      graphics_detail::or_byte<A>(p + K * plot_detail::kPlane, mask);
    else
      graphics_detail::and_byte<A>(p + K * plot_detail::kPlane, static_cast<uint8_t>(~mask));
  }

  // The dot `mask` of the byte at `offset` in every plane. Written out plane
  // by plane: a loop over the planes is not always unrolled, and then every
  // dot tests the colour's bits again.
  [[gnu::always_inline]] void at(int offset, uint8_t mask) const {
    uint8_t* p = planes + offset;
    plane_at<0>(p, mask);
    plane_at<1>(p, mask);
    plane_at<2>(p, mask);
    plane_at<3>(p, mask);
  }

  [[gnu::always_inline]] void dot(int x, int y) const {
    if (!on_screen(x, y)) return;
    at(y * plot_detail::kRowBytes + (x >> 3), static_cast<uint8_t>(0x80u >> (x & 7)));
  }

  void row(int y, int x1, int x2) const {
    if (y < 0 || y >= kScreenH) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, kScreenW - 1);
    if (x1 <= x2) set_span(static_cast<int16_t>(y), static_cast<int16_t>(x1), static_cast<int16_t>(x2), C);
  }

  void column(int x, int y1, int y2) const {
    using namespace plot_detail;
    if (x < 0 || x >= kScreenW) return;
    y1 = std::max(y1, 0);
    y2 = std::min(y2, kScreenH - 1);
    const uint8_t mask = static_cast<uint8_t>(0x80u >> (x & 7)), keep = static_cast<uint8_t>(~mask);
    // Plane by plane, each a run down one column of bytes.
    for (int k = 0; k < 4; ++k) {
      uint8_t* p = planes + k * kPlane + (x >> 3);
      if (bit(k)) {
        for (int y = y1; y <= y2; ++y) graphics_detail::or_byte<A>(p + y * kRowBytes, mask);
      } else {
        for (int y = y1; y <= y2; ++y) graphics_detail::and_byte<A>(p + y * kRowBytes, keep);
      }
    }
  }
};

// xor_pixel in colour C: the planes whose colour bit is 1 flip, the flip
// log keeps the flips and their bytes are touched. A as for SetDots.
template <int C, bool A = false>
struct XorDots {
  static constexpr bool kByOffset = true;
  uint8_t* planes = graphics_detail::planes_now();
  uint8_t* flips = graphics_detail::flips;

  static constexpr bool bit(int k) { return (C >> k) & 1; }

  template <int K>
  [[gnu::always_inline]] static void plane_at(uint8_t* p, uint8_t* f, uint8_t mask) {
    if constexpr (bit(K)) {
      graphics_detail::xor_byte<A>(p + K * plot_detail::kPlane, mask);
      f[K * plot_detail::kPlane] |= mask;
    }
  }

  // Written out plane by plane, as in SetDots.
  [[gnu::always_inline]] void at(int offset, uint8_t mask) const {
    pc98::touch_byte(offset);
    uint8_t* p = planes + offset;
    uint8_t* f = flips + offset;
    plane_at<0>(p, f, mask);
    plane_at<1>(p, f, mask);
    plane_at<2>(p, f, mask);
    plane_at<3>(p, f, mask);
  }

  [[gnu::always_inline]] void dot(int x, int y) const {
    if (!on_screen(x, y)) return;
    at(y * plot_detail::kRowBytes + (x >> 3), static_cast<uint8_t>(0x80u >> (x & 7)));
  }

  void row(int y, int x1, int x2) const {
    using namespace plot_detail;
    int first, last;
    uint8_t head, tail;
    if (y < 0 || y >= kScreenH || !clip_row(x1, x2, first, last, head, tail)) return;
    for (int b = first; b <= last; ++b) pc98::touch_byte(y * kRowBytes + b);
    for (int k = 0; k < 4; ++k) {
      if (!bit(k)) continue;
      uint8_t* p = planes + k * kPlane + y * kRowBytes;
      uint8_t* f = flips + k * kPlane + y * kRowBytes;
      graphics_detail::xor_byte<A>(p + first, head);
      f[first] |= head;
      if (last == first) continue;
      for (int b = first + 1; b < last; ++b) {
        graphics_detail::xor_byte<A>(p + b, 0xFF);
        f[b] = 0xFF;
      }
      graphics_detail::xor_byte<A>(p + last, tail);
      f[last] |= tail;
    }
  }

  void column(int x, int y1, int y2) const {
    using namespace plot_detail;
    if (x < 0 || x >= kScreenW) return;
    y1 = std::max(y1, 0);
    y2 = std::min(y2, kScreenH - 1);
    const uint8_t mask = static_cast<uint8_t>(0x80u >> (x & 7));
    for (int y = y1; y <= y2; ++y) pc98::touch_byte(y * kRowBytes + (x >> 3));
    // Plane by plane, each a run down one column of bytes.
    for (int k = 0; k < 4; ++k) {
      if (!bit(k)) continue;
      uint8_t* p = planes + k * kPlane + (x >> 3);
      uint8_t* f = flips + k * kPlane + (x >> 3);
      for (int y = y1; y <= y2; ++y) graphics_detail::xor_byte<A>(p + y * kRowBytes, mask);
      for (int y = y1; y <= y2; ++y) f[y * kRowBytes] |= mask;
    }
  }
};

// Calls f with Op<colour, A> (colour 0..15), so that the operation's planes
// are known where the figure is compiled.
template <template <int, bool> class Op, bool A, typename F>
void with_colour_of(ColourIndex colour, F&& f) {
  switch (colour & 15) {
    case 0: return f(Op<0, A>{});
    case 1: return f(Op<1, A>{});
    case 2: return f(Op<2, A>{});
    case 3: return f(Op<3, A>{});
    case 4: return f(Op<4, A>{});
    case 5: return f(Op<5, A>{});
    case 6: return f(Op<6, A>{});
    case 7: return f(Op<7, A>{});
    case 8: return f(Op<8, A>{});
    case 9: return f(Op<9, A>{});
    case 10: return f(Op<10, A>{});
    case 11: return f(Op<11, A>{});
    case 12: return f(Op<12, A>{});
    case 13: return f(Op<13, A>{});
    case 14: return f(Op<14, A>{});
    default: return f(Op<15, A>{});
  }
}

// The same, atomic while another process writes the planes too: looked at
// once a figure.
template <template <int, bool> class Op, typename F>
void with_colour(ColourIndex colour, F&& f) {
  if (graphics_detail::shared()) [[unlikely]] {
    with_colour_of<Op, true>(colour, f);
  } else {
    with_colour_of<Op, false>(colour, f);
  }
}

// Any pixel operation called dot by dot, rows and columns included: what
// the figures are checked against.
struct DotByDot {
  static constexpr bool kByOffset = false;
  PlotFn op;
  ColourIndex colour;
  void dot(int x, int y) const { plot(op, x, y, colour); }
  void row(int y, int x1, int x2) const {
    for (int x = x1; x <= x2; ++x) dot(x, y);
  }
  void column(int x, int y1, int y2) const {
    for (int y = y1; y <= y2; ++y) dot(x, y);
  }
};

// Calls f with the XOR operation of colour: folded into the loop, or, while
// a mark is drawn under its journal, xor_pixel dot by dot, which hands each
// flip to the journal before it is made.
template <typename F>
void with_xor(ColourIndex colour, F&& f) {
  if (graphics_detail::flip_hook != nullptr) [[unlikely]] {
    f(DotByDot{xor_pixel, colour});
    return;
  }
  with_colour<XorDots>(colour, f);
}

namespace plot_detail {

// The n dots (1 <= n <= 9) from dot x of the row whose first byte is at
// `row`, drawn as the two bytes from the run's first (the second with no
// dots when the run ends in the first; at the right edge the window is the
// row's last two bytes). Two bytes whatever the run: no branch to foresee.
template <typename Dots>
[[gnu::always_inline]] inline void short_run(const Dots& d, int row, int x, int n) {
  const int first = std::min(x >> 3, kRowBytes - 2);
  const uint32_t bits = (0xFFFFFFFFu << (32 - n)) >> (x - first * 8);
  d.at(row + first, static_cast<uint8_t>(bits >> 24));
  d.at(row + first + 1, static_cast<uint8_t>(bits >> 16));
}

// The n dots (n >= 1) from dot x of the row whose first byte is at `row`:
// the end bytes masked, the bytes between whole.
template <typename Dots>
inline void long_run(const Dots& d, int row, int x, int n) {
  const int end = x + n - 1;
  const int first = x >> 3, last = end >> 3;
  const auto head = static_cast<uint8_t>(0xFFu >> (x & 7));
  const auto tail = static_cast<uint8_t>(0xFF00u >> ((end & 7) + 1));
  if (first == last) return d.at(row + first, static_cast<uint8_t>(head & tail));
  d.at(row + first, head);
  for (int b = first + 1; b < last; ++b) d.at(row + b, 0xFF);
  d.at(row + last, tail);
}

// A flat line between two dots of the screen (dx > dy > 0, x1 < x2), a run
// of dots a row: the first row holds e/dy + 1 of them with e = dx/2, every
// later one q or q + 1 (q = dx/dy), the same dots as the walk a dot at a
// time takes. `run` draws one of them.
template <typename Run>
[[gnu::always_inline]] inline void flat_runs(Run&& run, int x1, int y1, int y2, int dx, int dy) {
  const int step = y2 > y1 ? kRowBytes : -kRowBytes;
  const int q = dx / dy, q_dy = q * dy;
  int row = y1 * kRowBytes, x = x1, left = dx + 1;
  int e = dx / 2;
  int n = e / dy + 1;
  e += dx - n * dy;
  for (;;) {
    if (n >= left) return run(row, x, left);
    run(row, x, n);
    x += n;
    left -= n;
    row += step;
    n = q + (e >= q_dy ? 1 : 0);
    e += dx - n * dy;
  }
}

// draw_line between two dots of the screen, dx = |x2 - x1| and dy the same.
template <typename Dots>
void walk_line_on_screen(const Dots& dots, int x1, int y1, int x2, int y2, int dx, int dy) {
  const Dots d = dots;  // a copy of its own, kept in registers whatever the stores alias
  if (dx > dy) {
    if (x1 > x2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    // Rows of up to nine dots fit the two-byte window of short_run.
    if (dx / dy <= 8)
      flat_runs([&d](int row, int x, int n) { short_run(d, row, x, n); }, x1, y1, y2, dx, dy);
    else
      flat_runs([&d](int row, int x, int n) { long_run(d, row, x, n); }, x1, y1, y2, dx, dy);
  } else {
    if (y1 > y2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const int s = x2 > x1 ? 1 : -1;
    int x = x1;
    int row = y1 * kRowBytes;
    int e = dy / 2;
    for (int n = dy; n >= 0; --n) {
      d.at(row + (x >> 3), static_cast<uint8_t>(0x80u >> (x & 7)));
      row += kRowBytes;
      e -= dx;
      // The step across without a branch: where it falls follows the slope,
      // which no predictor foresees.
      const int back = e >> 31;  // -1 when e < 0
      e += dy & back;
      x += s & back;
    }
  }
}

// The walk of a line dot by dot along its major axis: from (a1, b1) to
// (a2, b2) in major and minor coordinates, da = |a2 - a1| >= db =
// |b2 - b1|, s the minor step of a walk from the first end. It runs from
// the lower major end, and hands each dot to plot(a, b).
template <typename Plot>
void walk_major(int a1, int b1, int a2, int b2, int da, int db, int s, const Plot& plot) {
  int a = a1, b = b1, end = a2;
  if (a1 > a2) {
    a = a2;
    b = b2;
    end = a1;
    s = (b1 > b2) ? 1 : -1;
  }
  int e = da / 2;
  for (; a <= end; ++a) {
    plot(a, b);
    e -= db;
    if (e < 0) {
      e += da;
      b += s;
    }
  }
}

}  // namespace plot_detail

// Straight lines. The drawing always runs in the increasing direction of the
// major axis, so a line from A to B visits exactly the dots of the line from
// B to A: an XOR band is removed by either call. Level and upright lines are
// drawn as a row or a column: the same dots.
template <typename Dots>
void draw_line(const Dots& d, int x1, int y1, int x2, int y2) {
  if (y1 == y2) return d.row(y1, std::min(x1, x2), std::max(x1, x2));
  if (x1 == x2) return d.column(x1, std::min(y1, y2), std::max(y1, y2));
  const int dx = x2 > x1 ? x2 - x1 : x1 - x2;
  const int dy = y2 > y1 ? y2 - y1 : y1 - y2;
  int s = (x1 < x2 && y1 < y2) ? 1 : -1;
  if constexpr (Dots::kByOffset) {
    // Both ends on the screen: so is every dot between them, and the walk
    // steps a byte offset and a dot mask instead of the coordinates.
    if (on_screen(x1, y1) && on_screen(x2, y2)) return plot_detail::walk_line_on_screen(d, x1, y1, x2, y2, dx, dy);
  }
  if (dx > dy) {
    plot_detail::walk_major(x1, y1, x2, y2, dx, dy, s, [&d](int x, int y) { d.dot(x, y); });
  } else {
    plot_detail::walk_major(y1, x1, y2, x2, dy, dx, s, [&d](int y, int x) { d.dot(x, y); });
  }
}

// Circles by eight-way symmetry. The axis points (first octant step) and the
// diagonal points (where x meets y) are drawn twice, so the XOR circle leaves
// them as they were.
template <typename Dots, bool kOnScreen>
void walk_circle(const Dots& dots, int cx, int cy, int r) {
  const Dots d = dots;  // a copy of its own, kept in registers whatever the stores alias
  const auto put = [d](int x, int y) {
    if constexpr (kOnScreen)
      d.at(y * plot_detail::kRowBytes + (x >> 3), static_cast<uint8_t>(0x80u >> (x & 7)));
    else
      d.dot(x, y);
  };
  int x = r, y = 0, e = r;
  while (x >= y) {
    put(cx + x, cy + y);
    put(cx + x, cy - y);
    put(cx - x, cy + y);
    put(cx - x, cy - y);
    put(cx + y, cy + x);
    put(cx + y, cy - x);
    put(cx - y, cy + x);
    put(cx - y, cy - x);
    e -= y + y + 1;
    if (e < 0) {
      e += x + x - 2;
      --x;
    }
    ++y;
  }
}

template <typename Dots>
void draw_circle(const Dots& d, int cx, int cy, int r) {
  if constexpr (Dots::kByOffset) {
    // A circle wholly on the screen needs no test for each dot.
    if (r >= 0 && on_screen(cx - r, cy - r) && on_screen(cx + r, cy + r)) return walk_circle<Dots, true>(d, cx, cy, r);
  }
  walk_circle<Dots, false>(d, cx, cy, r);
}

// The outline of the rectangle with corners (x1, y1) and (x2, y2): the four
// lines corner to corner, so each corner is drawn twice. Drawn a byte at a
// time, the two rows go first, then the two columns together, row by row,
// so that the right column's byte of a row and the left one's of the next,
// side by side in memory, are fetched once: the same dots, as often.
template <typename Dots>
void draw_outline(const Dots& dots, int x1, int y1, int x2, int y2) {
  if (!Dots::kByOffset || x1 == x2 || y1 == y2) {
    draw_line(dots, x1, y1, x1, y2);
    draw_line(dots, x1, y2, x2, y2);
    draw_line(dots, x2, y2, x2, y1);
    draw_line(dots, x2, y1, x1, y1);
    return;
  }
  if constexpr (Dots::kByOffset) {
    using plot_detail::kRowBytes;
    const Dots d = dots;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    d.row(y1, x1, x2);
    d.row(y2, x1, x2);
    const int top = std::max(y1, 0), bottom = std::min(y2, kScreenH - 1);
    const bool left = x1 >= 0 && x1 < kScreenW, right = x2 >= 0 && x2 < kScreenW;
    const auto left_mask = static_cast<uint8_t>(0x80u >> (x1 & 7)), right_mask = static_cast<uint8_t>(0x80u >> (x2 & 7));
    for (int y = top; y <= bottom; ++y) {
      if (left) d.at(y * kRowBytes + (x1 >> 3), left_mask);
      if (right) d.at(y * kRowBytes + (x2 >> 3), right_mask);
    }
  }
}
