// The emulated machine as a whole: graphics memory, text screen and console,
// keyboard, mouse driver, font ROM, and the backend that shows and drives it.
// One per process, reached through Machine::get() once booted.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "pc98/backend.h"
#include "pc98/console_decoder.h"
#include "pc98/font_rom.h"
#include "pc98/input.h"
#include "pc98/status_line.h"
#include "pc98/text_screen.h"
#include "pc98/vram.h"

namespace pc98 {

// Exit statuses of the machine itself (the program's own are 0 and 1).
inline constexpr int kExitBadScript = 2;     // a script line could not be read
inline constexpr int kExitScriptUsedUp = 3;  // the program asked for more input than the script holds

// Thrown instead of exiting when the script is used up, if the machine was
// booted for in-process tests (BootOptions::throw_when_used_up).
struct ScriptUsedUp : std::runtime_error {
  ScriptUsedUp() : std::runtime_error("script used up") {}
};

struct BootOptions {
  // Screen file; empty means $PC98_SCREEN or the default place. "-" means
  // a black screen in memory only.
  std::string screen_path;
  // Script text for the headless machine; when set, PC98_SCRIPT is not read.
  bool use_script_text = false;
  std::string script_text;
  bool throw_when_used_up = false;  // for in-process tests
  // Called when the script is used up, before the throw or the exit: an
  // in-process test sees the screen as the run's end finds it.
  std::function<void()> when_used_up;
  bool hook_stdio = true;           // hand stdout/stdin to the console
  bool catch_signals = true;        // SIGTERM, SIGHUP, SIGINT end the run at an input boundary
};

class Machine {
 public:
  static Machine& get();      // the booted machine; aborts if none
  static bool booted();
  static void boot(const BootOptions& options);  // (re)boots; tests may call it again
  // Runs at exit, with the exit status: takes the marks off (the end hook),
  // writes the text screen out, lets the backend end, syncs the screen file.
  // On a failure (status not 0) the window first keeps the last frame shown
  // until a key or its close button.
  static void shutdown(int status = 0);

  ScreenFile screen;
  TextScreen text;
  ConsoleDecoder console{text};
  Keyboard keyboard;
  MouseDriver mouse;
  StatusLine status;  // the window's title
  FontRom font;
  std::deque<InputEvent> events;  // filled by the backend, drained by the calls below
  std::deque<std::string> typed_lines;  // whole lines typed (the script's "type")
  uint64_t lines_typed = 0;  // lines ever queued through type_line
  std::unique_ptr<Backend> backend;
  std::function<void()> when_used_up;  // see BootOptions
  std::array<uint8_t, kPlanesBytes> flip_log{};
  bool throw_when_used_up = false;

  // Console output from the program (stdout, cprintf): decoded onto the text
  // screen and passed to the backend.
  void console_write(const char* data, size_t n);

  // Keyboard side. Moves key events from the queue into the keyboard state.
  void drain_key_events();
  int read_key();                // getch
  bool key_waiting();            // kbhit: a key is in the buffer (nothing waits)
  std::string read_line();       // one typed line with its '\n', echoed
  // Queues a whole typed line, in order with the keys queued around it.
  void type_line(const std::string& text);
  // The script is used up: exit with kExitScriptUsedUp (or throw).
  [[noreturn]] void input_used_up();
};

}  // namespace pc98
