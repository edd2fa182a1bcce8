// The two keyboard/CRT BIOS services the program reads directly.
#pragma once

#include <cstdint>

// Key-state sense of a key group: bit n set while key code 8*group+n is held.
uint8_t bios_key_sense(uint8_t group);

// Font pattern read: two size bytes and the pattern of `code` into buffer
// (34 bytes).
void bios_font_read(uint16_t code, uint8_t* buffer);
