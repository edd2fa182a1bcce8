// The signals that ask the run to end: SIGTERM, SIGHUP (the terminal went
// away) and SIGINT (Ctrl-C). Their handler only notes which one came; the
// machine ends the run at its next input boundary (a mouse poll, a wait for
// a key or a line, a turn of the shell's loop), where no tool is halfway
// through drawing, by exit(128 + the signal's number). The end path then
// takes the temporary marks off the picture as at any other end.
//
// A blocking read is not restarted after such a signal (the handler is
// installed without SA_RESTART), so a wait in the terminal ends at once.
#pragma once

namespace pc98 {

// Installs the handler for the three signals. Once per process is enough.
void catch_end_signals();

// The signal that asked the run to end, or 0.
int end_signal();

// At an input boundary: when a signal has asked the run to end, exits with
// 128 + its number. Returns otherwise.
void end_if_signalled();

}  // namespace pc98
