// The menu framework: the box every menu is drawn in, the key sense, the
// key sets of the program's questions and the menu loop.
#pragma once

#include <cstdint>

// Clears the text screen and draws a menu box with its shadow at (col, row).
// items ends with a null entry. style 0 main menu (green), 1 submenus
// (magenta), 2 option choices (cyan).
void menu_box(int16_t col, int16_t row, const char* title, const char* const* items, int16_t style);

uint8_t key_state(uint8_t group);  // the BIOS key-state sense of a key group
bool esc_held();                   // key_state(0) == 1
bool confirm_yes(int key);         // y Y a A and the kana keys 0xDD 0xC1
bool confirm_no(int key);          // n N z Z and the kana keys 0xD0 0xC2

// Throws away the keys typed ahead, so that no key pressed before a question
// that destroys something can answer it.
void discard_type_ahead();

// The key of menu entry k (1..9): the digit or its letter of the
// W E R / S D F / X C V block, either case. 0 when the key has no entry number.
int menu_entry_number(int key);
