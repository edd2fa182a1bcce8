// The two BIOS services the program reads directly, through int 18h.
#include "screen/bios.h"

#include "pc98/bios.h"

uint8_t bios_key_sense(uint8_t group) {
  pc98::Regs r;
  r.ax = pc98::word(0x04, group);
  pc98::int18h(r);
  return pc98::hi(r.ax);
}

void bios_font_read(uint16_t code, uint8_t* buffer) {
  pc98::Regs r;
  r.ax = 0x1400;
  r.dx = code;
  r.ptr = buffer;
  pc98::int18h(r);
}
