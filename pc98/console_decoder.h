// The console's byte decoder: turns what the program prints into text-screen
// writes, in the manner of a small terminal. One byte at a time; escape
// sequences (read by EscapeParser) are dispatched at their final byte;
// unknown ones are ignored (reported on stderr when PC98_DEBUG is set), never
// fatal.
//
// Understood: printable Shift-JIS (one and two bytes, half-width katakana,
// the NEC ruled-line pieces 0x8643 .. 0x868F one column wide and 0x86A2 ..
// 0x86ED two wide), CR, LF, BS, TAB, and the sequences
//   ESC[2J clear (cursor home)   ESC[J ESC[0J ESC[1J erase in screen
//   ESC[K ESC[0K ESC[1K ESC[2K erase in line
//   ESC[r;cH ESC[r;cf cursor to row r, column c (default 1)
//   ESC[nA/B/C/D cursor moves   ESC[s ESC[u save/restore cursor
//   ESC[...m attributes (0 normal, 5 blink, 7 reverse, 4 underline, 30..37 colour)
//   ESC[>1h/l function-key line off/on   ESC[>5h/l text cursor off/on
//   ESC[?25h/l text cursor on/off (as a shell may send)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pc98/escape_parser.h"
#include "pc98/text_screen.h"

namespace pc98 {

class ConsoleDecoder {
 public:
  explicit ConsoleDecoder(TextScreen& screen) : screen_(screen) {}
  void write(const char* data, size_t n);
  void write(const std::string& s) { write(s.data(), s.size()); }
  void put_byte(uint8_t b);
  uint8_t attribute() const { return attr_; }
  void reset();  // normal attribute, no pending sequence or lead byte

 private:
  TextScreen& screen_;
  uint8_t attr_ = kAttrNormal;
  int lead_ = -1;  // pending Shift-JIS lead byte
  EscapeParser parser_;
  bool wrap_pending_ = false;
  int saved_col_ = 1, saved_row_ = 1;
  void put_char(CellKind kind, uint16_t code, int width);
  void put_control(uint8_t b);
  void dispatch_sequence(const std::string& seq);
  void line_feed();
};

// Is this two-byte code one of the NEC ruled-line pieces, and how wide is it.
// Returns 0 for other codes, 1 or 2 for the pieces.
int ruled_piece_width(uint16_t sjis);

// ANSI colour number 0..7 (bit 0 red, bit 1 green, bit 2 blue) to the text
// attribute's colour bits (bit 0 blue, bit 1 red, bit 2 green).
uint8_t colour_bits(int ansi);

}  // namespace pc98
