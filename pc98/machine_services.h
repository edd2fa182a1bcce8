// What a backend may do with the machine: a table of plain functions. The
// backends (the script, the terminal, the window) add input to the machine's
// queue, as a keyboard and a mouse would, and pull one description of what
// the display shows now when they present it. The window lives in a shared
// object of its own: it is handed this table when it opens and reaches
// nothing else of the program, so every type here is one that the headers
// define whole.
#pragma once

#include <cstdlib>

#include <bitset>
#include <cstddef>
#include <cstdint>

#include "pc98/font_rom.h"
#include "pc98/input.h"
#include "pc98/status_line.h"
#include "pc98/text_screen.h"
#include "pc98/screen_file/vram.h"

namespace pc98 {

// What the display shows now. The pointers are the machine's own: good
// until the next call into the machine.
struct MachineFrame {
  const uint8_t* planes = nullptr;    // kPlanesBytes
  const uint8_t* flip_log = nullptr;  // bits XOR-flipped since the last frame_shown
  const TouchMap* touched = nullptr;  // what this process changed since the last frame_shown
  const VideoRegisters* registers = nullptr;  // display on, palette
  const TextScreen* text = nullptr;
  FontView font;                      // the patterns of the text screen's characters
  const MouseDriver* mouse = nullptr;  // its cursor: shown, shape, colour, position, range
  const StatusLine* status = nullptr;  // the window's title
};

struct MachineServices {
  // Input, queued in the order it comes. A PC-98 key pressed or released
  // (held keys, the key-state sense); a byte for getch; text typed (UTF-8),
  // whose printable characters reach getch as their Shift-JIS bytes; the
  // pointer over screen dot (x, y), before the driver's range (moves in a
  // row are kept as the last one); a button pressed or released.
  void (*add_key)(uint8_t code, bool down);
  void (*add_key_byte)(uint8_t byte);
  void (*add_text)(const char* utf8);
  void (*add_pointer)(int x, int y);
  void (*add_button)(MouseButton button, bool down);
  // The script's input: a key that makes `held` the set of held keys when
  // getch returns it; a set of held keys from now on; a whole typed line
  // (the next line read takes it, in order with the keys around it).
  void (*add_script_key)(uint8_t byte, const std::bitset<128>& held);
  void (*add_held_keys)(const std::bitset<128>& held);
  void (*add_typed_line)(const char* text, size_t n);
  // The window's undo or redo key (no key of the emulated keyboard): the
  // program takes it at its next input boundary.
  void (*add_step_key)(StepKey key);

  // Whether pointer moves or button changes wait for the mouse driver;
  // whether a byte waits for getch; whether an undo or redo key waits.
  bool (*mouse_input_queued)();
  bool (*key_byte_queued)();
  bool (*step_key_queued)();
  // Forgets all input not taken yet.
  void (*drop_input)();
  // The title's activity text and band size; the last thing done (the
  // window's own doings, a screenshot saved, are said there too).
  void (*set_activity)(const char* text);
  void (*set_band)(int w, int h);
  void (*set_done)(const char* text);

  // The display now, and that a frame showing it has been presented (the
  // flip log and the touch map start again from there).
  void (*frame)(MachineFrame* out);
  void (*frame_shown)();
  // A window is about to open: the font's patterns are read from now on,
  // beside the opening, for its first frame.
  void (*load_font_soon)();

  // The run. At an input boundary: ends the run when a signal asked for it;
  // the signal that asked (0 for none). The program asked for more input
  // than there is: ends the run as a used-up script. Ends the run with
  // `status` (the window closed, the display lost). Writes the text screen
  // out to the terminal the program was started from, its cursor shown
  // again (a window's last step).
  void (*end_if_signalled)();
  int (*end_signal)();
  // These two do not return (a pointer to a function cannot say so in a
  // way every compiler takes).
  void (*input_used_up)();
  void (*quit)(int status);
  void (*leave_text_on_terminal)();
};

// The two calls that end the run, for callers that go no further.
[[noreturn]] inline void end_used_up(const MachineServices& io) {
  io.input_used_up();
  std::abort();
}
[[noreturn]] inline void end_run(const MachineServices& io, int status) {
  io.quit(status);
  std::abort();
}

}  // namespace pc98
