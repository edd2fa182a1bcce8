// The video mode and the palette the program works in, set through the
// machine's ports and BIOS.
#include "screen/display.h"

#include "pc98/bios.h"
#include "raster/pixels.h"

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
