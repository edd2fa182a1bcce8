// The machine's command interpreter (system_command in pc98/conio.h): the
// user's shell on a pseudo-terminal shown on the text screen.
#pragma once

namespace pc98 {

// Ends the shell that runs, if one does: its terminal closed, SIGHUP to its
// process group and to the terminal's foreground group, SIGKILL to what is
// left after two seconds. The machine's end calls it, so that no shell
// outlives the program however it ends.
void end_running_shell();

}  // namespace pc98
