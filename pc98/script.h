// The headless machine's input script: a timeline of mouse states, keys,
// typed lines and held-key changes, walked as the program asks for input.
//
//   mouse X Y [left] [right] [xN]   pointer and buttons for N polls (default 1)
//   key K [held K1 K2 ...]          one key for getch, with the keys held then
//   keys TEXT                       each character of TEXT as one key
//   type TEXT                       a typed line ended by Enter (TEXT may be empty)
//   hold [K1 K2 ...]                from here on these keys are held
//
// `#` starts a comment, except inside the TEXT of keys and type, which runs
// to the end of the line. Blank lines are ignored.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc98/backend.h"

namespace pc98 {

struct ScriptItem {
  enum class Kind : uint8_t { Mouse, Key, Type, Hold };
  Kind kind = Kind::Mouse;
  int line = 0;  // line number in the script, from 1

  // Mouse
  int x = 0, y = 0;
  bool left = false, right = false;
  int polls = 1;

  // Key: the byte for getch and the held set that comes with it (the one
  // named on the line, else the set of the last hold before it).
  uint8_t byte = 0;
  // Key and Hold: the held key codes.
  std::bitset<128> held;

  // Type: the line's text in Shift-JIS, without the Enter.
  std::string text;
};

// Reads the whole script. On the first bad line returns false, with
// "script line N: what is wrong" in `error`; nothing is returned then.
bool parse_script(const std::string& text, std::vector<ScriptItem>& items, std::string& error);

// The headless backend, walking the given timeline.
std::unique_ptr<Backend> make_headless_backend(std::vector<ScriptItem> items);

}  // namespace pc98
