// The machine the in-process benchmarks draw on: headless, a black screen in
// memory, no script to read, and what they print going to the real stdout.
#pragma once

#include "pc98/machine.h"

inline void boot_headless_machine() {
  pc98::BootOptions options;
  options.screen_path = "-";
  options.use_script_text = true;
  options.hook_stdio = false;
  pc98::Machine::boot(options);
}
