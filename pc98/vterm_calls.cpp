/*
 * Resolves the libvterm functions by name at run time and gathers them into one table of pointers,
 * through which callers then reach the library.
 */
#include "pc98/vterm_calls.h"

#include "pc98/shared_library.h"

namespace pc98 {
namespace {

bool open_vterm(VtermCalls& c, std::string& error) {
  SharedLibrary lib;
  // The && chain stops at the first step that fails, leaving the later members of c unbound, so
  // the table is usable only when this returns true. A call added to VtermCalls needs its own bind
  // here with the exact symbol name: a misspelt string still compiles.
  return lib.open("libvterm.so.0", "libvterm0", error) && lib.bind("vterm_new", c.vterm_new, error) &&
         lib.bind("vterm_free", c.vterm_free, error) && lib.bind("vterm_set_utf8", c.vterm_set_utf8, error) &&
         lib.bind("vterm_output_set_callback", c.vterm_output_set_callback, error) &&
         lib.bind("vterm_input_write", c.vterm_input_write, error) &&
         lib.bind("vterm_keyboard_key", c.vterm_keyboard_key, error) &&
         lib.bind("vterm_obtain_screen", c.vterm_obtain_screen, error) &&
         lib.bind("vterm_obtain_state", c.vterm_obtain_state, error) &&
         lib.bind("vterm_state_get_cursorpos", c.vterm_state_get_cursorpos, error) &&
         lib.bind("vterm_screen_set_callbacks", c.vterm_screen_set_callbacks, error) &&
         lib.bind("vterm_screen_enable_altscreen", c.vterm_screen_enable_altscreen, error) &&
         lib.bind("vterm_screen_reset", c.vterm_screen_reset, error) &&
         lib.bind("vterm_screen_get_cell", c.vterm_screen_get_cell, error) &&
         lib.bind("vterm_screen_convert_color_to_rgb", c.vterm_screen_convert_color_to_rgb, error);
}

}  // namespace

const VtermCalls* vterm_calls(std::string& error) { return calls_opened_once<VtermCalls, open_vterm>(error); }

}  // namespace pc98
