// The numbered values of the grid spacing and the menu position, as the
// command line and the option choices both offer them.
#pragma once

// 1: 10 dots, 2: 20, 3: 40. Any other n changes nothing.
void set_grid_choice(int n);

// 1 top left (1, 1), 2 top right (53, 1), 3 bottom left (1, 14),
// 4 bottom right (53, 14). Any other n changes nothing.
void set_menu_position(int n);
