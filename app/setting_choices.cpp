/*
 * Turns a number counted from 1 into a setting through a small table, after a range test that
 * protects the index. Position 2 reads element 1 and gives column 53, row 1.
 */
#include "app/setting_choices.h"

#include <cstdint>

#include "ui/settings.h"

void set_grid_choice(int n) {
  static constexpr int16_t kSpacings[3] = {10, 20, 40};
  if (n < 1 || n > 3) return;
  settings.grid_spacing = kSpacings[n - 1];
}

void set_menu_position(int n) {
  struct Position { int16_t col, row; };
  static constexpr Position kPositions[4] = {{1, 1}, {53, 1}, {1, 14}, {53, 14}};
  if (n < 1 || n > 4) return;
  settings.menu_col = kPositions[n - 1].col;
  settings.menu_row = kPositions[n - 1].row;
}
