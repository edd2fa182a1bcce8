/*
 * Runs a menu one pass at a time, rereading the menu position from settings on each drawing, so an
 * entry that changes it moves the menu on the next pass.
 */
#include "ui/menu_loop.h"

#include <cstdio>

#include "pc98/conio.h"
#include "pc98/status.h"
#include "screen/console.h"
#include "ui/menu.h"
#include "ui/settings.h"

int menu_read_key(const char* title, const char* const* items, int16_t style, bool* esc_was_held) {
  menu_box(settings.menu_col, settings.menu_row, title, items, style);
  std::fflush(stdout);
  const int key = getch();
  *esc_was_held = esc_held();
  return key;
}

bool menu_leaves(int key, bool esc_was_held) { return esc_was_held || key == 'Q' || key == 'q'; }

void run_menu(const MenuText& menu, bool clear_each_pass, const std::function<void(int)>& entry) {
  for (;;) {
    if (clear_each_pass) clear_text();
    status_back(menu.name);
    bool esc = false;
    const int key = menu_read_key(menu.title, menu.items, menu.style, &esc);
    // Q has no entry number, so entry runs once more with 0 before the loop ends.
    entry(menu_entry_number(key));
    if (menu_leaves(key, esc)) break;
  }
}
