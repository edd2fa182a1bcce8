// The mouse driver calls.
#pragma once

#include <cstdint>

struct MouseState {
  int16_t x = 0, y = 0;
  bool left = false, right = false;  // the buttons held down
};

bool mouse_present();                // whether the driver answers the reset
void mouse_show(bool on);            // shows or hides the pointer
void mouse_read(int16_t* x, int16_t* y, bool* left, bool* right);
void mouse_set_colour(int16_t sel);  // 0 blue, 1 red, 2 green
void mouse_set_shape(const char* shape);  // a cursor shape text, 512 characters
// Confines the pointer to the rectangle, edges included: driver function
// 0x10 for x, then 0x11 for y. (0, 0, 639, 399) gives the whole screen back.
void mouse_set_range(int16_t x_min, int16_t y_min, int16_t x_max, int16_t y_max);

// Whether a rubber band was flashed between the last poll and the one
// before it: one follows the pointer then.
bool band_between_polls();

// The pattern and hot spot that the last mouse_set_shape built.
extern uint8_t cursor_bitmap[64];
