// The console library of the emulated machine, in the shape a DOS C compiler's
// conio offered it, plus the machine's start and the command interpreter.
//
// After pc98_boot() the process's stdout and stdin are the machine's console:
// printf/puts write to the text screen ("\n" becomes CR LF, as a DOS text
// stream does), scanf/fgets read lines typed at the keyboard with echo.
#pragma once

#include <cstdarg>

// Starts the emulated machine for this process: maps the screen file, loads
// the font ROM, picks the backend (the script of PC98_SCRIPT, else the
// terminal, which becomes a window when the program asks for the mouse) and
// hands stdout and stdin to the console. Call once, first thing in main.
void pc98_boot();

// One key from the keyboard buffer, waiting for it; no echo. 0..255.
int getch();

// Whether a key waits in the keyboard buffer, so that getch would not wait.
int kbhit();

// Places the text cursor at column col (1..80), row row (1..25).
void gotoxy(int col, int row);

// Formatted output straight to the console at the cursor. "\n" is a bare
// line feed here, as in the DOS console library.
int cprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The MS-DOS command interpreter. "COMMAND" runs the user's shell ($SHELL,
// else /bin/sh) on a pseudo-terminal shown on the text screen until it exits.
// Returns its exit status, or -1 when it cannot be started.
int system_command(const char* command);
