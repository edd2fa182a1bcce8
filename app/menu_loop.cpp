/*
 * Splits one round of a menu loop into drawing and reading, then the test for leaving. ESC is
 * sensed after getch returns, so it reflects the moment of the key and not of the drawing.
 */
#include "app/menu_loop.h"

#include <cstdio>

#include "app/menu.h"
#include "app/settings.h"
#include "pc98/conio.h"

int menu_read_key(const char* title, const char* const* items, int16_t style, bool* esc_was_held) {
  menu_box(settings.menu_col, settings.menu_row, title, items, style);
  std::fflush(stdout);
  const int key = getch();
  *esc_was_held = esc_held();
  return key;
}

bool menu_leaves(int key, bool esc_was_held) { return esc_was_held || key == 'Q' || key == 'q'; }
