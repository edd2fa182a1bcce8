// The calls of libvterm that the shell's terminal makes, through the library
// opened when the first shell starts: a run that asks for no shell never
// loads it.
#pragma once

#include <vterm.h>

#include <string>

namespace pc98 {

struct VtermCalls {
  decltype(&::vterm_new) vterm_new;
  decltype(&::vterm_free) vterm_free;
  decltype(&::vterm_set_utf8) vterm_set_utf8;
  decltype(&::vterm_output_set_callback) vterm_output_set_callback;
  decltype(&::vterm_input_write) vterm_input_write;
  decltype(&::vterm_keyboard_key) vterm_keyboard_key;
  decltype(&::vterm_obtain_screen) vterm_obtain_screen;
  decltype(&::vterm_obtain_state) vterm_obtain_state;
  decltype(&::vterm_state_get_cursorpos) vterm_state_get_cursorpos;
  decltype(&::vterm_screen_set_callbacks) vterm_screen_set_callbacks;
  decltype(&::vterm_screen_enable_altscreen) vterm_screen_enable_altscreen;
  decltype(&::vterm_screen_reset) vterm_screen_reset;
  decltype(&::vterm_screen_get_cell) vterm_screen_get_cell;
  decltype(&::vterm_screen_convert_color_to_rgb) vterm_screen_convert_color_to_rgb;
};

// The calls, the library opened on the first use; null, with the reason in
// `error`, when it cannot be opened.
const VtermCalls* vterm_calls(std::string& error);

}  // namespace pc98
