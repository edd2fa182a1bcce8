// The status line the window shows as its title (UTF-8 texts): what the
// program is doing now, the last thing it did, and the size of the band it
// shows (0 by 0 for none). Not part of either emulated screen.
#pragma once

// A new activity: a tool, a question, a menu of choices. The last thing
// done belongs to what came before and goes.
void status_activity(const char* text);
// Back at a state that was left for a moment: a menu drawn again, a tool's
// next selection after a step of its own. The last thing done stays, for it
// is what the user looks for on coming back, until the next new activity.
void status_back(const char* text);
void status_done(const char* text);
// The band's size; (0, 0) when no band is shown, which ends a radius too.
void status_band(int w, int h);
// The radius of the circle the band shows: said in place of the band's size.
void status_radius(int r);
