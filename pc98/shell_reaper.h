// The processes of the shell's session, ended with the program however the
// program ends: a job the user sent to the background, or one that ignores
// the hang-up, does not outlive it, not even a kill -9 of the program.
#pragma once

#include <sys/types.h>

namespace pc98 {

// Sends sig to every process of the session sid (this process left out).
// Returns how many there were. Only calls that are safe in a signal handler.
int signal_session(pid_t sid, int sig);

// Hangs up the session's processes (SIGHUP and SIGCONT), and kills those
// still there after two seconds. Safe in a signal handler.
void end_session(pid_t sid);

// Starts a small process of its own that ends the session sid (as
// end_session does) once this process has ended, by any way, or has closed
// the descriptor it gets back in *tie. -1 in *tie when none could be
// started.
void start_session_reaper(pid_t sid, int* tie);

}  // namespace pc98
