// The pixel operations on the drawing target's planes (pc98/screen_file/vram.h), and the
// program's sixteen colours. No machine is needed here.
#pragma once

#include <cstdint>

#include "pc98/screen_file/vram.h"

using ColourIndex = uint8_t;  // 0..15: bit 0 blue, 1 red, 2 green, 3 intensity

inline constexpr int16_t kScreenW = 640;
inline constexpr int16_t kScreenH = 400;

inline void set_pixel(int16_t x, int16_t y, ColourIndex colour);
inline void xor_pixel(int16_t x, int16_t y, ColourIndex colour);
inline bool test_pixel(int16_t x, int16_t y);  // whether the blue-plane bit is set
inline ColourIndex pixel_colour(int16_t x, int16_t y);  // the dot's four plane bits; 0 off the screen
void clear_planes();

// Sets the dots x1..x2 of row y (x1 <= x2) to colour, as set_pixel on each of
// them would: the part outside the screen is dropped. Whole plane bytes at a
// time, with the two end bytes masked.
void set_span(int16_t y, int16_t x1, int16_t x2, ColourIndex colour);
// The same for the rows y1..y2 (y1 <= y2) at once.
void set_block(int16_t y1, int16_t y2, int16_t x1, int16_t x2, ColourIndex colour);

// Sets the n dots x..x+n-1 of row y, from the left, each to the colour its
// byte holds (0..15), as set_pixel on each of them would: the part outside
// the screen is dropped. The byte of dot x + i is colours[i * stride]. A
// plane byte at a time.
void set_dots_colours(int16_t y, int16_t x, int16_t n, const uint8_t* colours, int stride);

// The palette loaded by init_palette: green, red, blue level of each index.
struct PaletteEntry { uint8_t green, red, blue; };
inline constexpr PaletteEntry kPalette[16] = {
    {0, 0, 0},    {0, 0, 12},   {0, 12, 0},  {0, 12, 12}, {12, 0, 0},  {12, 0, 12},
    {12, 12, 0},  {7, 7, 7},    {12, 12, 12}, {0, 0, 15}, {0, 15, 0},  {0, 15, 15},
    {15, 0, 0},   {15, 0, 15},  {15, 15, 0},  {15, 15, 15},
};

// The pixel operations are called for every dot of every figure, so they are
// defined here, where the compiler can fold them into the drawing loops.
namespace graphics_detail {

inline constexpr int kRowBytes = 80;
inline constexpr int kPlane = pc98::kPlaneBytes;

// Plane 0 of the machine's graphics memory (the other three follow it) and of
// its flip log, as fetched for the mapping numbered `epoch`.
extern uint8_t* planes;
extern uint8_t* flips;
extern uint32_t epoch;
void refresh();  // fetches both again

// Whether another process may be writing the planes at this moment: the
// drawing target is a screen file that another run maps too (its register
// block says so, pc98/screen_file/vram.h). Then every change of a plane byte
// that keeps some of its bits is one atomic operation, so that neither
// process loses the other's dots; otherwise they are plain.
extern const uint32_t* shared_word;
inline bool shared() { return shared_word != nullptr && __atomic_load_n(shared_word, __ATOMIC_RELAXED) != 0; }

// The changes of one plane byte, atomic when A.
template <bool A>
[[gnu::always_inline]] inline void or_byte(uint8_t* p, uint8_t m) {
  if constexpr (A) {
    __atomic_fetch_or(p, m, __ATOMIC_RELAXED);
  } else {
    *p = static_cast<uint8_t>(*p | m);
  }
}
template <bool A>
[[gnu::always_inline]] inline void and_byte(uint8_t* p, uint8_t m) {
  if constexpr (A) {
    __atomic_fetch_and(p, m, __ATOMIC_RELAXED);
  } else {
    *p = static_cast<uint8_t>(*p & m);
  }
}
template <bool A>
[[gnu::always_inline]] inline void xor_byte(uint8_t* p, uint8_t m) {
  if constexpr (A) {
    __atomic_fetch_xor(p, m, __ATOMIC_RELAXED);
  } else {
    *p = static_cast<uint8_t>(*p ^ m);
  }
}
// The bits of `mask` take those of `bits`; the others stay.
template <bool A>
[[gnu::always_inline]] inline void put_bits(uint8_t* p, uint8_t mask, uint8_t bits) {
  if constexpr (A) {
    or_byte<true>(p, static_cast<uint8_t>(mask & bits));
    and_byte<true>(p, static_cast<uint8_t>(~(mask & ~bits)));
  } else {
    *p = static_cast<uint8_t>((*p & ~mask) | (bits & mask));
  }
}
inline void put_bits(uint8_t* p, uint8_t mask, uint8_t bits, bool atomic) {
  if (atomic) [[unlikely]] {
    put_bits<true>(p, mask, bits);
  } else {
    put_bits<false>(p, mask, bits);
  }
}

// While a temporary mark is drawn under its journal (raster/marks_journal.h), every
// XOR flip goes through this instead: p is the dot's byte in plane 0, f its
// byte in the flip log, bits the dots of the byte to flip in the planes
// whose colour bit is 1. Null otherwise.
using FlipHook = void (*)(uint8_t* p, uint8_t* f, uint8_t bits, ColourIndex colour);
extern FlipHook flip_hook;

// Plane 0 to read, or to flip in (the flips touch their own bytes).
inline uint8_t* planes_now() {
  if (epoch != pc98::gvram_epoch) [[unlikely]] refresh();
  return planes;
}
// Plane 0 to write in any other way: the display looks at the whole screen
// next (pc98/screen_file/vram.h, TouchMap).
inline uint8_t* plane0() {
  pc98::touch_all();
  return planes_now();
}

inline bool on_screen(int16_t x, int16_t y) {
  return static_cast<uint16_t>(x) < static_cast<uint16_t>(kScreenW) &&
         static_cast<uint16_t>(y) < static_cast<uint16_t>(kScreenH);
}

// Flips `bits` of the byte p of plane 0 in the planes whose colour bit is 1,
// records them in f, its byte of the flip log, and touches it.
// Written out plane by plane: a figure keeps its colour, so the branches
// are foreseen.
template <bool A>
inline void xor_planes(uint8_t* p, uint8_t* f, uint8_t bits, ColourIndex colour) {
  pc98::touch_byte(static_cast<int>(p - planes));
  if (colour & 1) {
    xor_byte<A>(p, bits);
    f[0] |= bits;
  }
  if (colour & 2) {
    xor_byte<A>(p + kPlane, bits);
    f[kPlane] |= bits;
  }
  if (colour & 4) {
    xor_byte<A>(p + 2 * kPlane, bits);
    f[2 * kPlane] |= bits;
  }
  if (colour & 8) {
    xor_byte<A>(p + 3 * kPlane, bits);
    f[3 * kPlane] |= bits;
  }
}
inline void xor_planes(uint8_t* p, uint8_t* f, uint8_t bits, ColourIndex colour) {
  if (shared()) [[unlikely]] {
    xor_planes<true>(p, f, bits, colour);
  } else {
    xor_planes<false>(p, f, bits, colour);
  }
}

// The mask where bit k of colour is 1, nothing where it is 0.
inline uint8_t bit_of(ColourIndex colour, int k, uint8_t mask) {
  return static_cast<uint8_t>(mask & -((colour >> k) & 1));
}

}  // namespace graphics_detail

// Outside the screen nothing happens. All four planes are written, so the
// dot ends with exactly the colour given.
inline void set_pixel(int16_t x, int16_t y, ColourIndex colour) {
  using namespace graphics_detail;
  if (!on_screen(x, y)) return;
  uint8_t* p = plane0() + y * kRowBytes + (x >> 3);
  const uint8_t mask = static_cast<uint8_t>(0x80u >> (x & 7));
  if (shared()) [[unlikely]] {
    for (int k = 0; k < 4; ++k) put_bits<true>(p + k * kPlane, mask, bit_of(colour, k, mask));
    return;
  }
  const uint8_t keep = static_cast<uint8_t>(~mask);
  // Written out plane by plane: compilers make faster code of this than of
  // a loop over the planes.
  p[0] = static_cast<uint8_t>((p[0] & keep) | bit_of(colour, 0, mask));
  p[kPlane] = static_cast<uint8_t>((p[kPlane] & keep) | bit_of(colour, 1, mask));
  p[2 * kPlane] = static_cast<uint8_t>((p[2 * kPlane] & keep) | bit_of(colour, 2, mask));
  p[3 * kPlane] = static_cast<uint8_t>((p[3 * kPlane] & keep) | bit_of(colour, 3, mask));
}

// Flips the dot's bit in the planes whose colour bit is 1, leaving the
// others untouched, and records the flips in the flip log.
inline void xor_pixel(int16_t x, int16_t y, ColourIndex colour) {
  using namespace graphics_detail;
  if (!on_screen(x, y)) return;
  const int offset = y * kRowBytes + (x >> 3);
  uint8_t* p = planes_now() + offset;
  uint8_t* f = flips + offset;
  const uint8_t mask = static_cast<uint8_t>(0x80u >> (x & 7));
  if (flip_hook) [[unlikely]] {
    flip_hook(p, f, mask, colour);
    return;
  }
  xor_planes(p, f, mask, colour);
}

// Flips, like xor_pixel, every dot of row y whose bit is set in `dots`, in
// the eight dots x0..x0+7 of one plane byte (x0 a multiple of 8, bit 0x80 the
// leftmost dot). For drawing many dots of one row at once.
inline void xor_dots(int16_t x0, int16_t y, uint8_t dots, ColourIndex colour) {
  using namespace graphics_detail;
  if (!on_screen(x0, y) || dots == 0) return;
  const int offset = y * kRowBytes + (x0 >> 3);
  uint8_t* p = planes_now() + offset;
  uint8_t* f = flips + offset;
  if (flip_hook) [[unlikely]] {
    flip_hook(p, f, dots, colour);
    return;
  }
  xor_planes(p, f, dots, colour);
}

inline bool test_pixel(int16_t x, int16_t y) {
  using namespace graphics_detail;
  if (!on_screen(x, y)) return false;
  return (planes_now()[y * kRowBytes + (x >> 3)] >> (7 - (x & 7))) & 1;
}

inline ColourIndex pixel_colour(int16_t x, int16_t y) {
  using namespace graphics_detail;
  if (!on_screen(x, y)) return 0;
  const uint8_t* p = planes_now() + y * kRowBytes + (x >> 3);
  const int shift = 7 - (x & 7);
  return static_cast<ColourIndex>(((p[0] >> shift) & 1) | (((p[kPlane] >> shift) & 1) << 1) |
                                  (((p[2 * kPlane] >> shift) & 1) << 2) | (((p[3 * kPlane] >> shift) & 1) << 3));
}
