// The screen file that zuteku uses, opened for zuteku-screen.
#pragma once

#include <cstdint>

// Boots the machine without a console on the screen file ($PC98_SCREEN or
// the default place, created black when missing). A file that cannot be
// used refuses the command: nothing is written in memory only.
void open_screen();

// The four planes, contiguous (blue, red, green, intensity).
uint8_t* screen_planes();

// Tells a running zuteku that the whole picture was replaced.
void picture_replaced();
