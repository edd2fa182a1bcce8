// The screen file that zuteku uses, mapped for zuteku-screen. No machine is
// started: no font, no keyboard, no window; only the planes are needed.
#pragma once

#include <cstdint>
#include <string>

// Maps the screen file ($PC98_SCREEN or the default place, created black
// when missing) and takes off the temporary marks that a run of zuteku left
// on it when it ended without taking them off. A file that cannot be used
// refuses the command.
void open_screen();

// For the commands that only read the picture (save, sprite, history): maps
// the screen file for reading only, so that a file this user may not write
// serves as well, and takes a copy of the picture without the temporary
// marks that a running zuteku shows on it (taken at a moment when no flip
// is being made). screen_planes() is that copy; nothing is written.
void open_screen_to_read();

// Before a change to the picture: refuses the command while a running zuteku
// shows temporary marks (they would be drawn into the new picture when it
// takes them off), and then keeps zuteku from starting a mark until
// release_screen (a band being drawn is waited for): for the moment of the
// change itself, and of keeping the picture before it.
void claim_screen_for_change();
void release_screen();

// The four planes, contiguous (blue, red, green, intensity): the mapping,
// or the copy of open_screen_to_read.
uint8_t* screen_planes();

// The colour of colour index `index` as 0x00RRGGBB, as the window shows it:
// from the screen file's palette registers, or, while they hold no palette
// (a screen no program has shown yet), from the palette the program loads.
uint32_t screen_colour(int index);

// The path of the mapped screen file.
const std::string& screen_path();

// Keeps the planes as they are in the history beside the screen file before
// a change to the whole picture (`what` names the change). A history that
// cannot be written is a warning on stderr; the change goes ahead.
void keep_screen_before(const std::string& what);
