// The steps shared by every menu loop.
#pragma once

#include <cstdint>

// Draws the menu at the menu position, reads one key and senses the ESC key
// right after it (before the key's entry runs). Returns the key;
// *esc_was_held tells whether ESC alone was held at that moment.
int menu_read_key(const char* title, const char* const* items, int16_t style, bool* esc_was_held);

// Whether the loop ends once the key's entry has run: ESC was held when the
// key was read, or the key is Q or q.
bool menu_leaves(int key, bool esc_was_held);
