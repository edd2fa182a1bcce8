// Translates the console byte stream for a real terminal: Shift-JIS to UTF-8
// (the NEC ruled-line pieces as box-drawing characters of the same width),
// the console's private sequences to xterm ones (text cursor off/on to
// ESC[?25l / ESC[?25h; the function-key line switches dropped), "ESC[2J"
// followed by a cursor home. Stateful: a sequence or a character may be split
// across calls.
#pragma once

#include <cstddef>
#include <string>

#include "pc98/escape_parser.h"

namespace pc98 {

// Writes all of s to the process's own standard output (the terminal the
// program was started from), past the emulated console.
void write_to_terminal(const std::string& s);

class TerminalTranslator {
 public:
  std::string translate(const char* data, size_t n);
 private:
  int lead_ = -1;
  EscapeParser parser_;
  bool after_cr_ = false;  // the last byte was CR (a bare LF keeps the column)
};

}  // namespace pc98
