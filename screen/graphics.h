// The graphics planes and palette: the picture itself.
#pragma once

#include <cstdint>

using ColourIndex = uint8_t;  // 0..15: bit 0 blue, 1 red, 2 green, 3 intensity

inline constexpr int16_t kScreenW = 640;
inline constexpr int16_t kScreenH = 400;

void init_graphics();  // 16-colour mode, display on, 640x400
void init_palette();   // the program's sixteen colours

void set_pixel(int16_t x, int16_t y, ColourIndex colour);
void xor_pixel(int16_t x, int16_t y, ColourIndex colour);
int test_pixel(int16_t x, int16_t y);  // 1 when the blue-plane bit is set
void clear_planes();

// The palette loaded by init_palette: green, red, blue level of each index.
struct PaletteEntry { uint8_t green, red, blue; };
extern const PaletteEntry kPalette[16];
