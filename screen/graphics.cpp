// The graphics planes and palette. The pixel operations (in the header) reach
// the plane memory directly: the plane pointers are kept here and fetched
// again only when the machine maps new graphics memory.
#include "screen/graphics.h"

#include <cstring>

#include "pc98/bios.h"

namespace graphics_detail {

uint8_t* planes = nullptr;
uint8_t* flips = nullptr;
uint32_t epoch = ~0u;

void refresh() {
  planes = pc98::gvram_plane(0);
  flips = pc98::gvram_flip_log(0);
  epoch = pc98::gvram_epoch;
}

}  // namespace graphics_detail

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

void clear_planes() {
  // Word by word, the same offset in all four planes before the next one.
  using graphics_detail::kPlane;
  uint8_t* p = graphics_detail::plane0();
  const uint16_t zero = 0;
  for (int offset = 0; offset < kPlane; offset += 2) {
    for (int k = 0; k < pc98::kPlaneCount; ++k) std::memcpy(p + k * kPlane + offset, &zero, 2);
  }
}
