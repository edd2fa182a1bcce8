// Bringing the screen into the program's state, and leaving the process.
#pragma once

// Text cursor off, graphics on with the program's palette, function-key
// line off, then the start values of the settings (shape 6, red cursor,
// grid 20 dots, menus top left).
void start_up();

// Text cursor and function-key line back on: the restore at every end that
// passes through the entry.
void restore_console();

// Ends the process with this status once everything printed has reached the
// console.
[[noreturn]] void end_program(int status);
