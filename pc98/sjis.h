// Shift-JIS helpers for the console, the terminal and the script.
#pragma once

#include <cstdint>
#include <string>

#include "pc98/sjis_codes.h"

namespace pc98 {

// The NEC ruled-line pieces as box-drawing characters (the ones the
// program's frames are drawn with, 0x8644 and 0x86A3 .. 0x86BD, as the
// light lines of those frames); nullptr for any other code.
const char* ruled_piece_utf8(uint16_t sjis);
// The place of a ruled-line piece in its row, which is also its
// box-drawing character's place after U+2500 (0..75); -1 for other codes.
// The half-width row is Shift-JIS 0x8643 .. 0x868F, the full-width one
// 0x86A2 .. 0x86ED.
int ruled_piece_index(uint16_t sjis);
// Shift-JIS code of piece `index` (0..75) of the half-width or full-width
// row; 0 for an index out of range.
uint16_t ruled_piece_code(int index, bool full_width);

// Length of the UTF-8 sequence that starts with b, 0 for a byte that cannot
// start one.
int utf8_length(uint8_t b);

// UTF-8 of one character; half-width katakana and the NEC ruled-line pieces
// included. The replacement character when there is none.
std::string sjis_char_to_utf8(uint16_t code);  // code < 0x100: one byte
// Whole strings. Invalid bytes become U+FFFD / "?" respectively.
std::string sjis_to_utf8(const std::string& sjis);
std::string utf8_to_sjis(const std::string& utf8);

}  // namespace pc98
