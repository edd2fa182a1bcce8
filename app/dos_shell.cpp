// The MS-DOS entry: the command interpreter as a child process, with the
// text cursor on while it runs. Whether it could be started or not, the menu
// that called it draws itself again afterwards.
#include <cstdio>

#include "app/menus.h"
#include "pc98/conio.h"
#include "pc98/status.h"
#include "screen/console.h"
#include "ui/menu.h"

void dos_shell() {
  status_activity("MS-DOS shell");
  clear_text();
  text_cursor_on();
  std::fflush(stdout);
  discard_type_ahead();  // keys typed before the shell are no commands
  system_command("COMMAND");
  text_cursor_off();
}
