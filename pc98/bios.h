// The machine's low-level services, as the program's screen layer reaches them:
// graphics memory, I/O ports, the CRT/keyboard BIOS (int 18h) and the mouse
// driver (int 33h). Registers are passed in a small record; where the real
// machine takes a segment:offset address, `ptr` carries a plain pointer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc98 {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 400;
inline constexpr int kPlaneBytes = 32000;  // 80 bytes a row, 400 rows
inline constexpr int kPlaneCount = 4;      // blue, red, green, intensity

// Graphics memory. Plane k (0 blue, 1 red, 2 green, 3 intensity) is
// kPlaneBytes long; dot (x, y) is byte y*80 + x/8, mask 0x80 >> (x%8).
// The four planes are contiguous: gvram_plane(k) == gvram_plane(0) + k*kPlaneBytes.
// The pointers stay valid for the whole run once the machine is booted.
uint8_t* gvram_plane(int k);

// The file that holds graphics memory, or "" when the screen is in memory
// only. Valid until the machine maps graphics memory again (gvram_epoch).
const char* gvram_file_path();

// Bumped whenever graphics memory is mapped or unmapped (a boot, a reboot in
// tests). Code that keeps a plane pointer between calls fetches it again
// when this number has changed.
extern uint32_t gvram_epoch;

// The display's record of XOR flips: whoever flips bits in graphics memory
// ORs the flipped bits in here too, so that a frame can show marks that were
// drawn and removed again between two frames. Same layout as the planes.
uint8_t* gvram_flip_log(int k);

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

// The program's last step when the machine ends, however it ends (the
// window closed, the display lost, a signal, the script used up, an exit):
// called once, first in the machine's end path, while graphics memory is
// still there. The program takes its temporary marks off the picture here.
// nullptr for none; a new hook replaces the old one. Kept across reboots.
void set_end_hook(void (*hook)());

}  // namespace pc98
