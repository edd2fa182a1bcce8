// The title screen and the help text of the /? option.
#pragma once

inline constexpr int kHelpLineCount = 15;
inline constexpr int kHelpLineBytes = 58;  // Shift-JIS bytes, without the newline

// The help text, line by line.
extern const char* const help_lines[kHelpLineCount];

// Eight overlapping coloured blocks, the title and a request for a key; waits
// for one key.
void show_banner();

// Prints the help text and ends the process with this status (1 after the
// title screen of /?, as the machine's program did).
[[noreturn]] void show_help(int status);
