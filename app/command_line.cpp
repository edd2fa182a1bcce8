/*
 * Sorts the command line into two kinds of option. A single two-character argument can be a
 * one-shot option, which run_one_shot performs before it ends the process; otherwise
 * apply_setting_options walks the arguments and changes the settings. That walk has to come after
 * start_up, which puts the settings back to their start values.
 */
#include "app/command_line.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "app/banner.h"
#include "app/cursor_shapes.h"
#include "app/setting_choices.h"
#include "app/start_up.h"
#include "imageproc/outline.h"
#include "raster/pixels.h"
#include "screen/picture_change.h"

namespace {

bool is_introducer(char c) { return c == '/' || c == '-'; }

}  // namespace

char one_shot_letter(int argc, const char* const* argv) {
  if (argc != 2) return 0;
  const char* arg = argv[1];
  if (std::strlen(arg) != 2 || !is_introducer(arg[0])) return 0;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1])));
  // strchr also finds the zero that ends its string, but the length test above has ruled out a
  // zero letter. For "/c" the result is 'C', for "/K" it is 0.
  return std::strchr("?CVH", letter) != nullptr ? letter : 0;
}

bool wants_help(int argc, const char* const* argv) { return argc == 2 && std::strcmp(argv[1], "--help") == 0; }

void run_one_shot(char letter) {
  bool kept = false;
  switch (letter) {
    case '?':
      show_banner();
      show_help(1);  // ends the process
    case 'C':
      // Kept before the planes change; the result decides whether the user is told at the end how
      // to get the picture back.
      kept = keep_picture_before("clear /C");
      clear_planes();
      break;
    case 'V':
      kept = keep_picture_before("outline /V");
      outline_vertical();
      break;
    case 'H':
      kept = keep_picture_before("outline /H");
      outline_horizontal();
      break;
    default: break;
  }
  restore_console();
  std::fflush(stdout);
  if (kept) say_how_to_get_it_back();
  end_program(1);
}

void apply_setting_options(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // A lone introducer stops here, so arg[2] below is at worst the terminating zero, which gives
    // digit -1.
    if (!is_introducer(arg[0]) || arg[1] == '\0') continue;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1])));
    // Only the first character after the letter counts: /K12 is /K1.
    const int digit = (arg[2] >= '0' && arg[2] <= '9') ? arg[2] - '0' : -1;
    switch (letter) {
      case 'K':
        if (digit >= 1 && digit <= 9) set_cursor_shape(static_cast<int16_t>(digit - 1));
        break;
      case 'I':
        if (digit >= 1 && digit <= 3) set_cursor_colour(static_cast<int16_t>(digit - 1));
        break;
      // The digit goes on unchecked, since the setter itself drops -1 and numbers beyond its
      // table.
      case 'W': set_grid_choice(digit); break;
      case 'M': set_menu_position(digit); break;
      default: break;
    }
  }
}
