// The output of the shell started by system_command, turned into console
// bytes: its UTF-8 text to Shift-JIS, its control sequences passed on to the
// console decoder, apart from those a DOS console has no use for (window
// titles, character set switches, keypad modes), which are dropped, and the
// few plain ESC ones the console does not know put in its terms. Characters
// and sequences may be split across reads.
#pragma once

#include <cstddef>
#include <string>

#include "pc98/escape_parser.h"

namespace pc98 {

class ShellOutput {
 public:
  std::string feed(const char* data, size_t n);

 private:
  void flush_text(std::string& out, bool all);
  EscapeParser parser_;
  std::string text_;  // UTF-8 text not yet converted
};

}  // namespace pc98
