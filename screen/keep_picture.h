// Keeping the picture before a change to the whole of it, so that
// `zuteku-screen undo` can bring it back.
#pragma once

// Keeps the planes as they are in the history beside the screen file, under
// `what` (what is about to replace them: "clear-all", "outline /H"). True
// when kept. With the screen in memory only there is no history: false, and
// nothing is said. A history that cannot be written is one warning line on
// stderr and false; the change goes on all the same.
bool keep_picture_before(const char* what);

// The line on stderr after a one-shot change whose picture was kept.
void say_how_to_get_it_back();
