// Control of the text console: the escape sequences the program sends and the
// coloured blocks of the title screen. Everything goes out through stdout.
#pragma once

#include <cstdint>

void clear_text();                 // "\033[2J"
void locate(int16_t col, int16_t row);  // "\033[%d;%dH", row first
void put_spaces(int16_t n);
void text_cursor_on();             // "\033[>5l"
void text_cursor_off();            // "\033[>5h"
void fkey_line_off();              // "\033[>1h"
void fkey_line_on();               // "\033[>1l"
void attr_normal();                // "\033[m"
void attr_blue();                  // "\033[7;34m"
void attr_red();                   // "\033[7;31m"
void attr_magenta();               // "\033[7;35m"
void attr_green();                 // "\033[7;32m"
void attr_cyan();                  // "\033[7;36m"
void attr_yellow();                // "\033[7;33m"
void attr_white();                 // "\033[7;37m"
void attr_blink_red();             // "\033[5;7;31m"
void attr_blink_magenta();         // "\033[5;7;35m"

// Block colours: 1 blue, 2 red, 3 magenta, 4 green, 5 cyan, 6 yellow, 7 white.
void colour_block(int16_t col, int16_t row, int16_t width, int16_t height, int16_t colour);
