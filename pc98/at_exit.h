// A function run when the process exits, with the exit status.
#pragma once

namespace pc98 {

void run_at_exit(void (*fn)(int status));

}  // namespace pc98
