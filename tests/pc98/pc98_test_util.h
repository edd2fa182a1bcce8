// Helpers of the machine's tests.
#pragma once

#include <cstdio>
#include <string>

#include "pc98/shell_terminal.h"
#include "pc98/text_screen.h"

namespace pc98_test {

// The text screen that the shell's terminal shows after the bytes, given
// all at once or one at a time (so that every sequence is split at every
// byte).
inline pc98::TextScreen shell_terminal_shows(const std::string& bytes, bool bytewise = false) {
  pc98::ShellTerminal t;
  if (bytewise) {
    for (char b : bytes) t.feed(&b, 1);
  } else {
    t.feed(bytes);
  }
  pc98::TextScreen s;
  t.show(s);
  return s;
}

// One line read from stdin with fgets (on the machine booted in process,
// the console's line input), its line end kept; "(no line)" when fgets
// gives none.
inline std::string stdin_line() {
  char buf[256];
  if (std::fgets(buf, sizeof buf, stdin) == nullptr) return "(no line)";
  return buf;
}

}  // namespace pc98_test
