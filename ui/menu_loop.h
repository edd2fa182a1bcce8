// The loop that every menu runs, and its steps.
#pragma once

#include <cstdint>
#include <functional>

// Draws the menu at the menu position, reads one key and senses the ESC key
// right after it (before the key's entry runs). Returns the key;
// *esc_was_held tells whether ESC alone was held at that moment.
int menu_read_key(const char* title, const char* const* items, int16_t style, bool* esc_was_held);

// Whether the loop ends once the key's entry has run: ESC was held when the
// key was read, or the key is Q or q.
bool menu_leaves(int key, bool esc_was_held);

// A menu: its title, its items (ending with a null entry), its style, and
// its name on the window's status line.
struct MenuText {
  const char* title;
  const char* const* items;
  int16_t style;
  const char* name;
};

// The menu loop: draw, read a key, sense ESC, run the key's entry, until ESC
// was held or Q was pressed. The submenus clear the text screen before each
// drawing (clear_each_pass). entry receives the key's entry number (0 for a
// key without one) and runs for every key, so it may also do what a menu
// does after each key.
void run_menu(const MenuText& menu, bool clear_each_pass, const std::function<void(int)>& entry);
