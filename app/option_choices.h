// The four choices of the options menu: one small menu, one key, one change.
#pragma once

void choose_cursor_shape();
void choose_cursor_colour();
void choose_grid_spacing();
void choose_menu_position();
