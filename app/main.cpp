// Temporary entry: start-up and /C only, until the application shell lands.
#include <cstring>
#include <cstdlib>

#include "pc98/conio.h"
#include "screen/console.h"
#include "screen/graphics.h"

int main(int argc, char** argv) {
  pc98_boot();
  text_cursor_off();
  init_graphics();
  init_palette();
  fkey_line_off();
  if (argc == 2 && (std::strcmp(argv[1], "/C") == 0 || std::strcmp(argv[1], "-c") == 0 ||
                    std::strcmp(argv[1], "/c") == 0 || std::strcmp(argv[1], "-C") == 0)) {
    clear_planes();
  }
  text_cursor_on();
  fkey_line_on();
  return 1;
}
