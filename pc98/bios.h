// The machine's BIOS, as the program's screen layer reaches it: I/O ports,
// the CRT/keyboard BIOS (int 18h) and the mouse driver (int 33h). Registers
// are passed in a small record; where the real machine takes a
// segment:offset address, `ptr` carries a plain pointer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc98 {

// I/O ports: 0x6A display mode register, 0xA8 palette number, 0xAA green,
// 0xAC red, 0xAE blue level of the selected palette entry.
void port_out(uint16_t port, uint8_t value);
uint8_t port_in(uint16_t port);

struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  void* ptr = nullptr;  // BX:CX (font read) or ES:DX (cursor pattern)
};

inline uint8_t hi(uint16_t w) { return static_cast<uint8_t>(w >> 8); }
inline uint8_t lo(uint16_t w) { return static_cast<uint8_t>(w & 0xFF); }
inline uint16_t word(uint8_t h, uint8_t l) { return static_cast<uint16_t>((h << 8) | l); }

// int 18h, the CRT and keyboard BIOS. Functions served:
//   AH=04h key-state sense: AL = key group; returns AH = bit n set while key
//          code 8*group+n is held.
//   AH=14h font pattern read: DX = code, ptr = buffer; writes two size bytes
//          and the pattern (8x8, 16x16 or 8x16 by the code).
//   AH=40h graphics display on.   AH=41h graphics display off.
//   AH=42h display area: CH = 0xC0 for 640x400, page 0.
void int18h(Regs& r);

// int 33h, the mouse driver. Functions served (AX):
//   0x00 reset: AX = 0xFFFF when a mouse is present, else 0.
//   0x01 show cursor.  0x02 hide cursor.
//   0x03 read: AX left button, BX right button (0 up, else down), CX x, DX y.
//   0x09 graphics cursor: BX hot spot column, CX hot spot row, ptr = 64-byte
//        pattern (2 bytes a row, 32 rows).
//   0x10 horizontal range: CX smallest x, DX largest x.
//   0x11 vertical range: CX smallest y, DX largest y.
//   0x12 cursor colour: BX 0 blue, 1 red, 2 green.
void int33h(Regs& r);

}  // namespace pc98
