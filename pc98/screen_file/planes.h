// Dots and colour indexes over the four graphics planes, and the colours of
// the palette registers. Inline only, so that a command that maps the
// screen file uses the same rules without bringing in the rest of the
// machine.
//
// `planes` is the four planes one after the other (blue, red, green,
// intensity), kPlaneBytes each: dot (x, y) is byte y*80 + x/8 of every
// plane, bit 0x80 >> (x%8), and its colour index has bit k from plane k.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "pc98/screen_file/screen_format.h"
#include "pc98/screen_file/vram.h"

namespace pc98 {

inline constexpr int kRowBytes = kScreenWidth / 8;

constexpr bool dot_on_screen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }
constexpr int dot_offset(int x, int y) { return y * kRowBytes + x / 8; }
constexpr uint8_t dot_mask(int x) { return static_cast<uint8_t>(0x80u >> (x % 8)); }

// The colour index of dot (x, y), which must be on the screen.
inline int dot_colour(const uint8_t* planes, int x, int y) {
  const int at = dot_offset(x, y);
  const int shift = 7 - x % 8;
  int c = 0;
  for (int k = 0; k < kPlaneCount; ++k) c |= ((planes[k * kPlaneBytes + at] >> shift) & 1) << k;
  return c;
}

// Whether dot (x, y), which must be on the screen, is set: its blue-plane
// bit.
inline bool dot_set(const uint8_t* planes, int x, int y) { return (planes[dot_offset(x, y)] >> (7 - x % 8)) & 1; }

// Gives dot (x, y), which must be on the screen, the colour index `colour`
// in all four planes.
inline void set_dot_colour(uint8_t* planes, int x, int y, int colour) {
  const int at = dot_offset(x, y);
  const uint8_t mask = dot_mask(x);
  for (int k = 0; k < kPlaneCount; ++k) {
    uint8_t& b = planes[k * kPlaneBytes + at];
    b = static_cast<uint8_t>((colour >> k) & 1 ? b | mask : b & ~mask);
  }
}

namespace planes_detail {

// spread[b]: byte i of the result holds bit (7 - i) of b, so that the eight
// dots of a plane byte land in eight bytes, leftmost dot first.
constexpr std::array<uint64_t, 256> make_spread() {
  std::array<uint64_t, 256> t{};
  for (int b = 0; b < 256; ++b)
    for (int i = 0; i < 8; ++i)
      if (b & (0x80 >> i)) t[b] |= uint64_t{1} << (8 * i);
  return t;
}
inline constexpr std::array<uint64_t, 256> kSpread = make_spread();

}  // namespace planes_detail

// The colour indexes of the eight dots of one byte offset, given the byte
// of each plane: byte i of the result is dot i from the left.
inline uint64_t byte_colours(const uint8_t b[kPlaneCount]) {
  using planes_detail::kSpread;
  return kSpread[b[0]] | (kSpread[b[1]] << 1) | (kSpread[b[2]] << 2) | (kSpread[b[3]] << 3);
}

// The low bits of the eight bytes of v (byte 0 the lowest) as one byte,
// byte 0's bit the highest: the eight dots of a plane byte, leftmost first.
inline uint8_t gather_low_bits(uint64_t v) {
  return static_cast<uint8_t>(((v & 0x0101010101010101u) * 0x8040201008040201u) >> 56);
}

// The other way: the plane bytes of the eight dots of one byte offset whose
// colour indexes are colours[0..8), leftmost first; and of up to eight dots
// whose colour indexes are colours[0..n), the first of them at bit `first`
// (0 the leftmost) of the byte. Bits outside the n dots are 0.
inline void eight_colours_to_bytes(const uint8_t colours[8], uint8_t b[kPlaneCount]) {
  static_assert(std::endian::native == std::endian::little, "byte i of the word is dot i");
  uint64_t v;
  std::memcpy(&v, colours, sizeof v);
  for (int k = 0; k < kPlaneCount; ++k) b[k] = gather_low_bits(v >> k);
}

inline void colours_to_bytes(const uint8_t* colours, int first, int n, uint8_t b[kPlaneCount]) {
  uint8_t dots[8] = {};
  for (int i = 0; i < n && first + i < 8; ++i) dots[first + i] = colours[i];
  eight_colours_to_bytes(dots, b);
}

// The colour of palette entry `index` as 0x00RRGGBB: the registers' 4-bit
// levels (green, red, blue) widened to 8 bits.
inline uint32_t palette_colour(const VideoRegisters& regs, int index) {
  const uint8_t* e = regs.palette[index & 0x0F];
  auto level = [](uint8_t v) { return static_cast<uint32_t>((v & 0x0F) * 17); };
  return (level(e[1]) << 16) | (level(e[0]) << 8) | level(e[2]);
}

// Whether the palette registers hold a palette: the screen file's magic is
// there and some entry was given a level. A new screen file's are all 0.
inline bool palette_loaded(const VideoRegisters& regs) {
  if (std::memcmp(regs.magic, kRegistersMagic, sizeof kRegistersMagic) != 0) return false;
  for (const auto& entry : regs.palette)
    for (uint8_t level : entry)
      if (level != 0) return true;
  return false;
}

}  // namespace pc98
