// The graphics planes and palette. The pixel operations reach the plane
// memory directly: the plane pointers are kept here and fetched again only
// when the machine maps new graphics memory.
#include "screen/graphics.h"

#include <cstring>

#include "pc98/bios.h"

const PaletteEntry kPalette[16] = {
    {0, 0, 0},    {0, 0, 12},   {0, 12, 0},  {0, 12, 12}, {12, 0, 0},  {12, 0, 12},
    {12, 12, 0},  {7, 7, 7},    {12, 12, 12}, {0, 0, 15}, {0, 15, 0},  {0, 15, 15},
    {15, 0, 0},   {15, 0, 15},  {15, 15, 0},  {15, 15, 15},
};

namespace {

constexpr int kRowBytes = 80;
constexpr int kPlane = pc98::kPlaneBytes;

uint8_t* g_planes = nullptr;
uint8_t* g_flips = nullptr;
uint32_t g_epoch = ~0u;

[[gnu::noinline, gnu::cold]] void refresh_pointers() {
  g_planes = pc98::gvram_plane(0);
  g_flips = pc98::gvram_flip_log(0);
  g_epoch = pc98::gvram_epoch;
}

inline uint8_t* planes() {
  if (__builtin_expect(g_epoch != pc98::gvram_epoch, 0)) refresh_pointers();
  return g_planes;
}

inline bool on_screen(int16_t x, int16_t y) {
  return static_cast<uint16_t>(x) < static_cast<uint16_t>(kScreenW) &&
         static_cast<uint16_t>(y) < static_cast<uint16_t>(kScreenH);
}

}  // namespace

void init_graphics() {
  pc98::port_out(0x6A, 1);  // 16 colours, analogue palette
  pc98::Regs r;
  r.ax = 0x4000;  // graphics display on
  pc98::int18h(r);
  r = pc98::Regs{};
  r.ax = 0x4200;  // display area: 640x400, page 0
  r.cx = 0xC000;
  pc98::int18h(r);
}

void init_palette() {
  for (int i = 0; i < 16; ++i) {
    pc98::port_out(0xA8, static_cast<uint8_t>(i));
    pc98::port_out(0xAA, kPalette[i].green);
    pc98::port_out(0xAC, kPalette[i].red);
    pc98::port_out(0xAE, kPalette[i].blue);
  }
}

void set_pixel(int16_t x, int16_t y, ColourIndex colour) {
  if (!on_screen(x, y)) return;
  uint8_t* p = planes() + y * kRowBytes + (x >> 3);
  const uint8_t mask = static_cast<uint8_t>(0x80u >> (x & 7));
  const uint8_t keep = static_cast<uint8_t>(~mask);
  // Each plane gets the mask where its colour bit is 1 and loses it where 0.
  p[0] = static_cast<uint8_t>((p[0] & keep) | (mask & -(colour & 1)));
  p[kPlane] = static_cast<uint8_t>((p[kPlane] & keep) | (mask & -((colour >> 1) & 1)));
  p[2 * kPlane] = static_cast<uint8_t>((p[2 * kPlane] & keep) | (mask & -((colour >> 2) & 1)));
  p[3 * kPlane] = static_cast<uint8_t>((p[3 * kPlane] & keep) | (mask & -((colour >> 3) & 1)));
}

void xor_pixel(int16_t x, int16_t y, ColourIndex colour) {
  if (!on_screen(x, y)) return;
  const int offset = y * kRowBytes + (x >> 3);
  uint8_t* p = planes() + offset;
  uint8_t* f = g_flips + offset;
  const uint8_t mask = static_cast<uint8_t>(0x80u >> (x & 7));
  // Planes whose colour bit is 0 get a zero flip, which changes nothing.
  const uint8_t f0 = mask & -(colour & 1), f1 = mask & -((colour >> 1) & 1);
  const uint8_t f2 = mask & -((colour >> 2) & 1), f3 = mask & -((colour >> 3) & 1);
  p[0] ^= f0;
  p[kPlane] ^= f1;
  p[2 * kPlane] ^= f2;
  p[3 * kPlane] ^= f3;
  f[0] |= f0;
  f[kPlane] |= f1;
  f[2 * kPlane] |= f2;
  f[3 * kPlane] |= f3;
}

int test_pixel(int16_t x, int16_t y) {
  if (!on_screen(x, y)) return 0;
  return (planes()[y * kRowBytes + (x >> 3)] >> (7 - (x & 7))) & 1;
}

void clear_planes() {
  // Word by word, the same offset in all four planes before the next one.
  uint8_t* p = planes();
  const uint16_t zero = 0;
  for (int offset = 0; offset < kPlane; offset += 2) {
    for (int k = 0; k < pc98::kPlaneCount; ++k) std::memcpy(p + k * kPlane + offset, &zero, 2);
  }
}
