/*
 * Hands screen and mouse to a tool and back; colour and shape are set before the cursor shows.
 */
#include "ui/tool_steps.h"

#include "screen/console.h"
#include "screen/mouse.h"
#include "ui/settings.h"

void tool_entry_steps() {
  clear_text();
  mouse_set_colour(settings.cursor_colour);
  mouse_set_shape(settings.cursor_shape);
  mouse_show(true);
}

void tool_exit_steps() {
  clear_text();
  attr_normal();
  mouse_show(false);
}
