/*
 * Sets up the screen and settings, and gives the process its common way out through end_program.
 */
#include "app/start_up.h"

#include <cstdio>
#include <cstdlib>

#include "app/cursor_shapes.h"
#include "screen/marks_on_screen.h"
#include "screen/picture_change.h"
#include "screen/console.h"
#include "raster/pixels.h"
#include "screen/display.h"
#include "ui/settings.h"

void start_up() {
  take_off_marks_left_behind();
  take_undo_keys();
  text_cursor_off();
  init_graphics();
  init_palette();
  fkey_line_off();
  // The reset comes before set_cursor_shape, since it would otherwise wipe out the chosen shape.
  settings = AppSettings{};
  set_cursor_shape(5);  // built-in shape 6
}

void restore_console() {
  text_cursor_on();
  fkey_line_on();
}

void end_program(int status) {
  std::fflush(stdout);
  // std::exit does not unwind the callers, so destructors of their local objects do not run.
  std::exit(status);
}
