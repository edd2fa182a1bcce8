// What every tool does when it takes over the screen and when it gives it
// back.
#pragma once

void tool_entry_steps();  // clear text; cursor colour and shape; show cursor
void tool_exit_steps();   // clear text; normal attributes; hide cursor
