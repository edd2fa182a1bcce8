/*
 * Draws the title screen and prints the help text. A run of /? goes through show_banner first,
 * which waits for a key and leaves an empty text screen, then through show_help, which ends the
 * process. The text cursor goes off in the first and comes back on in the second.
 */
#include "app/banner.h"

#include <cstdio>

#include "app/start_up.h"
#include "pc98/conio.h"
#include "screen/console.h"
#include "texts/texts.h"

namespace {

constexpr char kApostrophes[] = "''''''''''''''''''''''''''''''''''''''''''''''''''''''''''";
constexpr char kRule[] = "+--------------------------------------------------------+";

}  // namespace

// The size is fixed by kHelpLineCount: with fewer lines here, the rest would be null pointers that
// show_help hands to std::puts.
const char* const help_lines[kHelpLineCount] = {
    kApostrophes,
    texts::kHelpTitle,
    kApostrophes,
    kRule,
    texts::kHelpDefault,
    texts::kHelpThisScreen,
    texts::kHelpClearGraphics,
    texts::kHelpOutlineVertical,
    texts::kHelpOutlineHorizontal,
    texts::kHelpCombinable,
    texts::kHelpCursorShape,
    texts::kHelpCursorColour,
    texts::kHelpGridSpacing,
    texts::kHelpMenuPosition,
    kRule,
};

void show_banner() {
  text_cursor_off();
  clear_text();
  // Each block one column right of and one row below the one before, drawn
  // over it: red, magenta, green, cyan, yellow, white, blue, red.
  for (int16_t i = 1; i <= 8; ++i) colour_block(i, i, 53, 4, static_cast<int16_t>(i % 7 + 1));
  attr_yellow();
  locate(10, 9);
  std::printf("%s\n", texts::kBannerTitle);
  attr_blink_magenta();
  locate(10, 10);
  std::printf("%s\n", texts::kBannerPressKey);
  // The prompt has to leave stdout's buffer before getch waits.
  std::fflush(stdout);
  getch();
  clear_text();
  attr_normal();
}

void show_help(int status) {
  clear_text();
  for (const char* line : help_lines) std::puts(line);
  text_cursor_on();
  fkey_line_on();
  end_program(status);
}
