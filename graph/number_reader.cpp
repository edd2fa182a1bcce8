#include "graph/number_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// White space as the C locale's isspace has it.
inline bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool is_digit(int c) { return c >= '0' && c <= '9'; }
inline bool is_hex_digit(int c) { return is_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
inline int lower(int c) { return c >= 'A' && c <= 'Z' ? c | 0x20 : c; }

// The length of the text that %lf takes at s (s[0..limit) is what is left
// of the file, limit at most one past kNumberChars), and whether it is the
// hexadecimal or the infinity-or-NaN form; -1 when the text can be no number
// however it goes on (a sign alone, "0x" alone, "infin").
struct Taken {
  long length;
  bool hex, word;
};

Taken take_number(const char* s, long limit) {
  long k = 0;
  auto at = [&](long i) { return i < limit ? static_cast<unsigned char>(s[i]) : -1; };
  int c = at(0);
  long sign = 0;
  if (c == '-' || c == '+') {
    sign = 1;
    c = at(++k);
  }
  // Words: "nan", "inf", "infinity" in any case. "inf" followed by an "i"
  // must go on to "infinity".
  auto spelled = [&](const char* word) {
    for (const char* w = word; *w != '\0'; ++w, ++k)
      if (lower(at(k)) != *w) return false;
    return true;
  };
  if (lower(c) == 'n') return {spelled("nan") ? k : -1, false, true};
  if (lower(c) == 'i') {
    if (!spelled("inf")) return {-1, false, true};
    if (lower(at(k)) == 'i' && !spelled("inity")) return {-1, false, true};
    return {k, false, true};
  }
  bool hex = false, got_digit = false, got_dot = false, got_e = false;
  int exponent = 'e';
  if (c == '0') {
    got_digit = true;
    c = at(++k);
    if (lower(c) == 'x') {
      hex = true;
      got_digit = false;
      exponent = 'p';
      c = at(++k);
    }
  }
  for (; c >= 0; c = at(++k)) {
    if (is_digit(c) || (!got_e && hex && is_hex_digit(c))) {
      got_digit = true;
    } else if (got_e && lower(s[k - 1]) == exponent && (c == '-' || c == '+')) {
    } else if (got_digit && !got_e && lower(c) == exponent) {
      got_e = got_dot = true;
    } else if (!got_dot && c == '.') {
      got_dot = true;
    } else {
      break;
    }
  }
  if (k == sign || (hex && k == sign + 2)) return {-1, hex, false};
  return {k, hex, false};
}

// strtod's value of the text s[0..n), which take_number measured: the
// longest number at its start. false when not even that is there (".",
// "-.e5").
bool convert(const char* s, long n, const Taken& t, double* value) {
#if !(defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L)
  // A C++ library without from_chars for doubles (the web page's): strtod
  // of a copy that ends where the number does, which gives the same value.
  (void)t;
  char text[kNumberChars + 2];
  std::memcpy(text, s, static_cast<size_t>(n));
  text[n] = '\0';
  char* stop = nullptr;
  const double v = std::strtod(text, &stop);
  if (stop == text) return false;
  *value = v;
  return true;
#else
  const char* end = s + n;
  const bool negative = *s == '-';
  const char* p = (*s == '-' || *s == '+') ? s + 1 : s;
  double v = 0.0;
  if (t.word) {
    v = lower(*p) == 'n' ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
  } else {
    std::from_chars_result r{};
    if (t.hex) {
      r = std::from_chars(p + 2, end, v, std::chars_format::hex);
      // "0x." is the number 0 followed by other text.
      if (r.ec == std::errc::invalid_argument) {
        v = 0.0;
        r.ec = std::errc{};
      }
    } else {
      r = std::from_chars(p, end, v, std::chars_format::general);
      if (r.ec == std::errc::invalid_argument) return false;
    }
    if (r.ec == std::errc::result_out_of_range) {
      // Beyond the range of a double, or below its smallest step: strtod's
      // infinity, zero or denormal, from a copy that ends where it must.
      char text[kNumberChars + 2];
      std::memcpy(text, s, static_cast<size_t>(n));
      text[n] = '\0';
      *value = std::strtod(text, nullptr);
      return true;
    }
  }
  *value = negative ? -v : v;
  return true;
#endif
}

}  // namespace

bool NumberReader::have(size_t want) {
  if (end_ - pos_ >= want || at_eof_) return pos_ < end_;
  std::memmove(buffer_, buffer_ + pos_, end_ - pos_);
  end_ -= pos_;
  pos_ = 0;
  while (end_ < want && !at_eof_) {
    const ssize_t got = ::read(fd_, buffer_ + end_, kBufferBytes - end_);
    if (got > 0) {
      end_ += static_cast<size_t>(got);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      at_eof_ = true;  // the end, or a read error: the data end here either way
    }
  }
  return pos_ < end_;
}

NumberReader::Got NumberReader::next(double* value) {
  for (;;) {
    if (!have(1)) return Got::end;
    while (pos_ < end_ && is_space(static_cast<unsigned char>(buffer_[pos_]))) ++pos_;
    if (pos_ < end_) break;
  }
  // The whole text, and one character past the longest allowed, in view.
  have(kNumberChars + 1);
  const long limit = static_cast<long>(std::min(end_ - pos_, static_cast<size_t>(kNumberChars + 1)));
  const char* s = buffer_ + pos_;
  const Taken t = take_number(s, limit);
  if (t.length < 0 || t.length > kNumberChars) return Got::no_number;
  if (!convert(s, t.length, t, value)) return Got::no_number;
  pos_ += static_cast<size_t>(t.length);
  return Got::number;
}
