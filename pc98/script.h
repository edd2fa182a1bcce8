// The headless machine's input script: a timeline of mouse states, keys,
// typed lines and held-key changes, walked as the program asks for input.
//
//   mouse X Y [left] [right] [xN]   pointer and buttons for N polls (default 1)
//   key K [held K1 K2 ...]          one key for getch, with the keys held then
//   keys TEXT                       each character of TEXT as one key
//   type TEXT                       a typed line ended by Enter (TEXT may be empty)
//   hold [K1 K2 ...]                from here on these keys are held
//   hotkey undo | redo              the window's Ctrl+Z or Ctrl+Y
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
#include "pc98/input.h"

namespace pc98 {

struct MachineServices;

struct ScriptItem {
  enum class Kind : uint8_t { mouse, key, type, hold, step };
  Kind kind = Kind::mouse;
  int line = 0;  // line number in the script, from 1

  // mouse
  int x = 0, y = 0;
  bool left = false, right = false;
  int polls = 1;

  // key and hold: the held key codes. A key item's set comes with each of
  // its keys (the one named on the line, else the set of the last hold
  // before it).
  std::bitset<128> held;

  // key: the bytes for getch, one key each, in Shift-JIS (a whole `keys`
  // line is one item). type: the line's text in Shift-JIS, without the Enter.
  std::string text;

  // step: the undo or redo key.
  StepKey step = StepKey::undo;
};

// The bounds of a script: a longer one is refused rather than read into
// memory whole.
inline constexpr size_t kScriptMaxBytes = 64u << 20;
inline constexpr size_t kScriptLineMaxBytes = 1u << 20;

// Reads the whole script. A UTF-8 byte order mark at its start is skipped.
// On the first bad line (or one longer than kScriptLineMaxBytes, or one that
// runs past kScriptMaxBytes) returns false, with "script line N: what is
// wrong" in `error`; nothing is returned then.
bool parse_script(const std::string& text, std::vector<ScriptItem>& items, std::string& error);

// Reads the script file at path into text, at most kScriptMaxBytes and one
// byte more (so that parse_script refuses a longer one without the rest
// being read: /dev/zero ends too). False with the reason in `error` when it
// cannot be read or is a directory.
bool read_script_file(const char* path, std::string& text, std::string& error);

// The headless backend, walking the given timeline.
std::unique_ptr<Backend> make_headless_backend(const MachineServices& io, std::vector<ScriptItem> items);

}  // namespace pc98
