// The status line the window shows as its title (UTF-8 texts): what the
// program is doing now, the last thing it did, and the size of the band it
// shows (0 by 0 for none). Not part of either emulated screen.
#pragma once

void status_activity(const char* text);
void status_done(const char* text);
void status_band(int w, int h);
