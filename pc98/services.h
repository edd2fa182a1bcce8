// What the machine offers the program besides its BIOS: where the screen
// file is, and a last step of the program's own when the machine ends.
#pragma once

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

}  // namespace pc98
