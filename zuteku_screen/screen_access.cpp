// Opening the shared screen file through the machine, so that the program's
// own screen operations work on it.
#include "zuteku_screen/screen_access.h"

#include <string>

#include "pc98/machine.h"
#include "pc98/vram.h"
#include "zuteku_screen/arguments.h"

void open_screen() {
  const std::string path = pc98::default_screen_path();
  if (path == "-") refuse("PC98_SCREEN is \"-\": there is no screen file to work on");

  // Try the file first, so that a file that will not do is reported in one
  // line and the machine never falls back to a screen in memory.
  {
    pc98::ScreenFile probe;
    std::string error;
    if (!probe.open(path, error)) {
      // Only the reason: this command does not go on in memory.
      error = error.substr(0, error.find("; using"));
      if (error.rfind("pc98: ", 0) == 0) error.erase(0, 6);
      refuse("%s", error.c_str());
    }
  }

  pc98::BootOptions options;
  options.screen_path = path;
  options.use_script_text = true;  // no keyboard, no terminal, no window
  options.hook_stdio = false;
  pc98::Machine::boot(options);
  if (!pc98::Machine::get().screen.is_file_backed()) refuse("cannot use the screen file %s", path.c_str());
}

uint8_t* screen_planes() { return pc98::Machine::get().screen.planes(); }

void picture_replaced() {
  pc98::Machine& m = pc98::Machine::get();
  ++m.screen.registers().generation;
  m.screen.sync();
}
