// Helpers of the machine's tests.
#pragma once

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

}  // namespace pc98_test
