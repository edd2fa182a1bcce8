// The program's menus and the entries of the main menu that are no tool.
#pragma once

void main_menu();
void restore_menu();
void draw_menu();
void imageproc_menu();
void graph_menu();
void options_menu();
void clear_all_figures();
void dos_shell();
