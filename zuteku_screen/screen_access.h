// The screen file that zuteku uses, mapped for zuteku-screen. No machine is
// started: no font, no keyboard, no window; only the planes are needed.
#pragma once

#include <cstdint>

// Maps the screen file ($PC98_SCREEN or the default place, created black
// when missing). A file that cannot be used refuses the command.
void open_screen();

// The four planes, contiguous (blue, red, green, intensity).
uint8_t* screen_planes();

// Whether the dot at (x, y) is set: its blue-plane bit, as test_pixel reads
// it; 0 outside the screen.
int screen_dot_set(int16_t x, int16_t y);
