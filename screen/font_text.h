// Text drawn into the graphics planes from the font ROM.
#pragma once

#include <cstdint>

#include "pc98/sjis_codes.h"
#include "raster/pixels.h"

// Each two-byte character moves the position on by 16 * mag_x dots, each single byte by 8 * mag_x.
// If either magnification is below 1, both become 1 and single bytes use the 8x8 patterns.
void draw_text(int16_t x, int16_t y, const char* text, ColourIndex colour, int16_t mag_x, int16_t mag_y);
void draw_char(int16_t x, int16_t y, uint16_t code, ColourIndex colour, int16_t mag_x, int16_t mag_y);
inline bool is_sjis_lead(uint8_t byte) { return pc98::sjis_is_lead(byte); }
inline uint16_t sjis_to_jis(uint16_t code) { return pc98::sjis_to_jis_code(code); }
void dot_block(int16_t x, int16_t y, ColourIndex colour, int16_t w, int16_t h);
