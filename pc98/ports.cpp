// The display ports. Port 0x6A keeps the last mode value written (1 selects
// the 16-colour analogue palette). The palette is reached through 0xA8, which
// selects an entry, and 0xAA, 0xAC, 0xAE, which set its green, red and blue
// level (4 bits each).
#include "pc98/ports.h"

namespace pc98 {
namespace {

int component(uint16_t port) {
  switch (port) {
    case 0xAA: return 0;  // green
    case 0xAC: return 1;  // red
    case 0xAE: return 2;  // blue
    default: return -1;
  }
}

}  // namespace

void apply_port_write(VideoRegisters& regs, uint16_t port, uint8_t value) {
  if (port == 0x6A) {
    regs.mode = value;
  } else if (port == 0xA8) {
    regs.palette_number = value & 0x0F;
  } else if (int c = component(port); c >= 0) {
    regs.palette[regs.palette_number & 0x0F][c] = value & 0x0F;
  }
}

uint8_t read_port(const VideoRegisters& regs, uint16_t port) {
  if (port == 0x6A) return regs.mode;
  if (port == 0xA8) return regs.palette_number & 0x0F;
  if (int c = component(port); c >= 0) return regs.palette[regs.palette_number & 0x0F][c];
  return 0xFF;
}

}  // namespace pc98
