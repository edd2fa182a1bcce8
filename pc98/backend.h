// What shows and drives the machine: the headless script, the terminal, the
// window. One small interface; the machine calls it, and a backend reaches
// the machine only through the MachineServices table it was made with
// (pc98/machine_services.h). It never calls the program.
#pragma once

#include <cstddef>

namespace pc98 {

// What the program is waiting for when it asks the backend for input.
enum class InputNeed { key, line };

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;

  // The program tests for the mouse driver (int 33h AX=0). A backend that can
  // drive a pointer says so; the live backend opens its window here.
  virtual bool open_pointer() = 0;

  // Before each mouse poll: add any new input to the machine. Never blocks
  // for long (a live backend may wait up to 1 ms when nothing is new).
  virtual void before_poll() = 0;

  // Adds input that has already arrived, without waiting (a script is not
  // walked on: what it holds has not been typed yet).
  virtual void take_arrived() {}

  // The program waits for a key (getch) or a typed line (stdin) and none is
  // queued: wait until the machine holds input that may satisfy it.
  virtual void wait_input(InputNeed need) = 0;

  // The console received output (already applied to the text screen).
  virtual void console_output(const char* data, size_t n) { (void)data; (void)n; }

  // Whether typed lines are read from the machine's keyboard (true), or
  // whether stdin stays the process's own (false, the plain terminal).
  virtual bool owns_stdin() const { return true; }

  // The program ends with a failure whose message is on the screen: keep
  // the final screen shown until it has been seen (the window waits for a
  // key or its close button; others return at once). The marks are off.
  virtual void hold_final_screen() {}

  // The program ends: last frame, text screen to the terminal, and so on.
  virtual void shutdown() {}
};

}  // namespace pc98
