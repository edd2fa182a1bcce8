// The process entry: --help, start-up, the command line, the mouse check and the
// main menu. Leaving the main menu is a normal end (status 0).
#include <cstdio>

#include "app/banner.h"
#include "app/command_line.h"
#include "app/menus.h"
#include "app/start_up.h"
#include "app/usage.h"
#include "pc98/conio.h"
#include "screen/console.h"
#include "screen/mouse.h"
#include "texts/texts.h"

int main(int argc, char** argv) {
  // --help is for the terminal the program was started from: before the
  // machine takes stdout over.
  if (wants_help(argc, argv)) print_usage();
  pc98_boot();
  start_up();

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
