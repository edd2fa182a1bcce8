// Strict reading of numbers, and the one way a command is refused.
#include "zuteku_screen/arguments.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zuteku_screen/commands.h"

// Flushing stdout first keeps earlier output ahead of the message when both streams go to one
// place.
void refuse(const char* format, ...) {
  std::fflush(stdout);
  std::fputs("zuteku-screen: ", stderr);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  std::exit(kExitRefused);
}

bool parse_number(const char* text, long lo, long hi, long* value) {
  if (text == nullptr || *text == '\0') return false;
  // strtol would skip leading blanks; a number here has none.
  if (!(*text == '-' || *text == '+' || (*text >= '0' && *text <= '9'))) return false;
  // strtol reports overflow through errno but never clears it, so an old error would refuse a good
  // number.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  // "12x" stops at the x, and a lone "-" leaves end at text; both are refused.
  if (errno != 0 || end == text || *end != '\0') return false;
  if (v < lo || v > hi) return false;
  *value = v;
  return true;
}

bool parse_pair(const char* text, long lo, long hi, long* x, long* y) {
  if (text == nullptr) return false;
  const char* comma = std::strchr(text, ',');
  if (comma == nullptr) return false;
  // The cut is at the first comma: "1,2,3" leaves "2,3" for y, which parse_number refuses.
  std::string first(text, comma);
  return parse_number(first.c_str(), lo, hi, x) && parse_number(comma + 1, lo, hi, y);
}
