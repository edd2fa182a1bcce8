// The process entry: start-up, the command line, the mouse check and the
// main menu. Leaving the main menu is a normal end (status 0).
#include <cstdio>

#include "app/banner.h"
#include "app/command_line.h"
#include "app/menus.h"
#include "app/start_up.h"
#include "pc98/conio.h"
#include "screen/console.h"
#include "screen/mouse.h"
#include "texts/texts.h"

int main(int argc, char** argv) {
  pc98_boot();
  start_up();

  if (wants_help(argc, argv)) show_help(0);
  if (const char letter = one_shot_letter(argc, argv)) run_one_shot(letter);
  apply_setting_options(argc, argv);

  if (!mouse_present()) {
    std::printf("%s\n", texts::kNoMouseDriver);
    fkey_line_on();
    text_cursor_on();
    end_program(1);
  }

  main_menu();
  restore_console();
  end_program(0);
}
