// The newcomer's help of --help: English, plain text on the real stdout,
// printed before the machine boots (no screen control, no key asked for).
#pragma once

// The text, lines ending in '\n'.
extern const char* const kUsageText;

// Prints the text and ends the process with status 0.
[[noreturn]] void print_usage();
