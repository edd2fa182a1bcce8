// The video mode and the palette the program works in, set through the
// machine's ports and BIOS.
#pragma once

void init_graphics();  // 16-colour mode, display on, 640x400
void init_palette();   // the program's sixteen colours (kPalette)
