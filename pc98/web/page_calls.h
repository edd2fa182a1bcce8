// The calls between the machine's side of the web page and the page's
// script (web/page.js): what the backend shows on the page, and the input
// the page hands in, which goes to the machine through its table of
// services as the window's does.
#pragma once

#include <cstdint>

namespace pc98 {

struct MachineServices;

// The table the page's input goes through (the machine's, for the run).
void page_attach(const MachineServices& io);

// The status line under the screen.
void page_show_status(const char* utf8);
// One frame: 640 x 400 pixels, bytes red, green, blue, alpha.
void page_show_frame(const uint32_t* rgba);
// The picture changed: the page keeps it in the browser soon.
void page_picture_changed();
// The program waits for a key: a good moment to keep the files.
void page_idle();
// The run has ended with `status`.
void page_ended(int status);
// Gives the browser its turn until the page reports input or `ms` have
// passed (-1: until input); `for_key` while the program waits for a key or
// a line rather than polling the mouse.
void page_sleep(int ms, bool for_key);

}  // namespace pc98
