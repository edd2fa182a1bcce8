// clear: the whole screen to colour 0.
#include "screen/graphics.h"
#include "zuteku_screen/arguments.h"
#include "zuteku_screen/commands.h"
#include "zuteku_screen/screen_access.h"

int command_clear(int argc, char** argv) {
  if (argc != 0) refuse("clear takes no arguments, not %s", argv[0]);
  open_screen();
  clear_planes();
  picture_replaced();
  return 0;
}
