// Shift-JIS helpers for the console, the terminal and the script.
#pragma once

#include <cstdint>
#include <string>

#include "pc98/sjis_codes.h"

namespace pc98 {

// The NEC ruled-line pieces the program draws its frames with (0x86 0x44,
// 0x86 0xA3 .. 0xBD) as box-drawing characters; nullptr for any other code.
const char* ruled_piece_utf8(uint16_t sjis);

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
