// What the machine offers the program besides its BIOS: where the screen
// file is, and a last step of the program's own when the machine ends.
#pragma once

#include "pc98/input.h"

namespace pc98 {

// The file that holds graphics memory, or "" when the screen is in memory
// only. Valid until the machine maps graphics memory again (gvram_epoch).
const char* gvram_file_path();

// The program's last step when the machine ends, however it ends (the
// window closed, the display lost, a signal, the script used up, an exit):
// called once, first in the machine's end path, while graphics memory is
// still there. The program takes its temporary marks off the picture here.
// nullptr for none; a new hook replaces the old one. Kept across reboots.
void set_end_hook(void (*hook)());

// What the program does with the window's undo and redo keys: called at an
// input boundary (a key or a line awaited, a mouse poll that finds no button
// held: `where` says which), once for each key pressed since, in order. A
// key pressed while a button is held is dropped: a press is a figure
// beginning. Without a hook the keys do nothing. A new hook replaces the old
// one; kept across reboots.
void set_step_key_hook(void (*hook)(StepKey, InputBoundary));

}  // namespace pc98
