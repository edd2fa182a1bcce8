// The process's stdout and stdin handed to the machine's console, through
// glibc's fopencookie, so that printf, puts, scanf and fgets keep their C
// library semantics while the bytes go to and come from the emulated machine.
#pragma once

#include <cstddef>

namespace pc98 {

// Replaces stdout (unbuffered; "\n" written as CR LF) and stdin (a buffered
// stream whose reads take lines typed at the machine's keyboard, or the
// process's own standard input while the backend does not own it). Once per
// process; a second call only discards input that is still pending.
void install_stdio_hooks();

// Whether install_stdio_hooks has run.
bool stdio_hooked();

// Everything written through the hooked stdout is also handed to `copy`
// (the bytes as the program wrote them); nullptr stops it.
void set_console_copy(void (*copy)(const char* data, size_t n));

// While muted, what is written through stdout goes to the copy alone, not to
// the console (a test runner's own messages between tests).
void set_console_muted(bool muted);

}  // namespace pc98
