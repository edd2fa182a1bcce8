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
#include "pc98/machine_services.h"
#include "pc98/status_line.h"
#include "pc98/text_screen.h"
#include "pc98/screen_file/vram.h"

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

  // The table the backends reach the machine through, for the one machine.
  static const MachineServices& services();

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
  // The oldest typed line not read yet, taken off the queue; false for none.
  bool take_typed_line(std::string& line);
  // The window's undo and redo keys pressed since the last boundary, handed
  // to the program's hook (pc98/services.h); `buttons_held` drops them.
  void offer_step_keys(InputBoundary where, bool buttons_held = false);
  // The script is used up: exit with kExitScriptUsedUp (or throw).
  [[noreturn]] void input_used_up();
  bool throws_when_used_up() const { return throw_when_used_up_; }
  void set_throw_when_used_up(bool on) { throw_when_used_up_ = on; }
  // Called once when the script is used up, before the throw or the exit:
  // an in-process test sees the screen as the run's end finds it.
  void set_when_used_up(std::function<void()> look) { when_used_up_ = std::move(look); }

  // The parts, for the machine's own code (the BIOS, the console, the
  // command interpreter) and for the in-process tests and benchmarks. The
  // backends use services() instead.
  ScreenFile& screen() { return screen_; }
  TextScreen& text() { return text_; }
  ConsoleDecoder& console() { return console_; }
  Keyboard& keyboard() { return keyboard_; }
  MouseDriver& mouse() { return mouse_; }
  StatusLine& status() { return status_; }
  FontRom& font() { return font_; }
  std::array<uint8_t, kPlanesBytes>& flip_log() { return flip_log_; }
  std::deque<InputEvent>& events() { return events_; }
  Backend& backend() { return *backend_; }
  // Puts another backend in place of this one, which is handed back (a test
  // wraps the machine's own).
  std::unique_ptr<Backend> replace_backend(std::unique_ptr<Backend> next);

 private:
  ScreenFile screen_;
  TextScreen text_;
  ConsoleDecoder console_{text_};
  Keyboard keyboard_;
  MouseDriver mouse_;
  StatusLine status_;  // the window's title
  std::string unusable_screen_;  // the screen file that could not be used ("" none): said at the end
  FontRom font_;
  std::deque<InputEvent> events_;  // filled by the backend, drained by the calls above
  std::deque<StepKey> step_keys_;  // the window's undo and redo keys not offered yet
  std::deque<std::string> typed_lines_;  // whole lines typed (the script's "type")
  uint64_t lines_typed_ = 0;  // lines ever queued through type_line
  std::unique_ptr<Backend> backend_;
  std::array<uint8_t, kPlanesBytes> flip_log_{};
  bool throw_when_used_up_ = false;
  std::function<void()> when_used_up_;

  friend struct MachineServicesTable;
};

}  // namespace pc98
