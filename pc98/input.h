// Input of the machine: one queue of events that every backend fills (the
// window from its events, the script from its lines), and the keyboard and
// mouse driver state that the BIOS and driver calls read.
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <string>

#include "pc98/keycodes.h"

namespace pc98 {

enum class MouseButton : uint8_t { left = 0, right = 1 };

// The window's own undo and redo keys (Ctrl+Z, Ctrl+Y): no key of the
// emulated keyboard. The program is offered them at its input boundaries.
enum class StepKey : uint8_t { undo = 0, redo = 1 };
// Where the program takes them: waiting for a key or a line, or at a mouse
// poll (which a rubber band is drawn between).
enum class InputBoundary : uint8_t { key_wait, mouse_poll };

struct InputEvent {
  enum class Type : uint8_t {
    pointer_moved,  // x, y in screen dots (before clamping)
    button_down,    // button
    button_up,      // button
    key_down,       // key: a PC-98 key code, now held
    key_up,         // key: released
    key_byte,       // byte: one byte for getch's buffer (with_held: see KeyPress)
    held_set,       // held: replaces the whole set of held keys (the script's keys)
  };
  Type type;
  int x = 0, y = 0;
  MouseButton button = MouseButton::left;
  uint8_t key = kKeyNone;
  uint8_t byte = 0;
  bool with_held = false;  // key_byte: `held` becomes the held set when getch returns it
  std::bitset<128> held;
  uint64_t lines_before = 0;  // key_byte: typed lines queued before this key (Machine::lines_typed)
};

// Pointer moves and button changes: the events the mouse driver takes; the
// rest are the keyboard's.
inline bool is_mouse_event(InputEvent::Type t) {
  return t == InputEvent::Type::pointer_moved || t == InputEvent::Type::button_down ||
         t == InputEvent::Type::button_up;
}

class MouseDriver {
 public:
  // Applies queued events for one poll and reports the state. No press or
  // release is lost: when a button changes twice within one poll's events,
  // the second change is left for the next poll.
  void poll(std::deque<InputEvent>& events, int& x, int& y, bool& left, bool& right);
  // Applies every queued pointer move and button change at once, so that the
  // state is the present one and no press made before now is reported by a
  // later poll. Key events stay queued.
  void collapse(std::deque<InputEvent>& events);
  void apply_pointer(int x, int y);  // clamps to the range
  // A pointer position as the driver reports it: within the range, and
  // never off the screen. Inline: the window places its cursor by them.
  int clamp_x(int px) const { return std::clamp(std::clamp(px, min_x, max_x), 0, 639); }
  int clamp_y(int py) const { return std::clamp(std::clamp(py, min_y, max_y), 0, 399); }
  void set_range_x(int lo, int hi);
  void set_range_y(int lo, int hi);
  void set_shape(int hot_col, int hot_row, const uint8_t pattern[64]);

  int x = 0, y = 0;
  bool left = false, right = false;
  bool shown = false;
  int colour = 1;                     // 0 blue, 1 red, 2 green
  int hot_col = 0, hot_row = 0;
  std::array<uint8_t, 64> pattern{};  // 2 bytes a row, 32 rows, MSB leftmost
  int min_x = 0, max_x = 639, min_y = 0, max_y = 399;
};

// One byte waiting for getch. A key of the script carries the set of keys
// that the key-state sense sees held from the moment getch returns it.
struct KeyPress {
  KeyPress(uint8_t b = 0) : byte(b) {}
  KeyPress(uint8_t b, const std::bitset<128>& h) : byte(b), sets_held(true), held(h) {}
  operator uint8_t() const { return byte; }
  uint8_t byte;
  bool sets_held = false;
  std::bitset<128> held;
  // How many typed lines had been queued before this key: a line read takes
  // whichever of the two came first.
  uint64_t lines_before = 0;
};

struct Keyboard {
  std::deque<KeyPress> buffer;  // bytes for getch
  std::bitset<128> held;       // key codes held now
  uint8_t sense(uint8_t group) const;  // key-state byte of a group
  // Takes the oldest byte waiting for getch into `byte`, the keys it carries
  // becoming the held ones. False when none waits.
  bool take(uint8_t& byte);
};

}  // namespace pc98
