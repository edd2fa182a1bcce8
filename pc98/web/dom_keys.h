// The page's keys as the machine's: the key map of the window, by the names
// the browser gives the keys.
#pragma once

#include "pc98/keycodes.h"

namespace pc98 {

// The PC-98 key at a place of the keyboard (KeyboardEvent.code, such as
// "KeyA", "Digit1", "Escape"), kKeyNone for the keys it has none for.
KeyCode key_for_dom_code(const char* code);

// The byte getch sees for a key that types no text (KeyboardEvent.key
// "Enter", "Escape", "Backspace", "Tab"), -1 for others.
int control_byte_for_dom_key(const char* key);

}  // namespace pc98
