// The numbers of a graph data file, one after the other, split as C's %lf
// splits them: white space skipped, then the longest text that can start a
// number (a sign, digits with one point and an exponent, a hexadecimal
// 0x... with its p exponent, "inf", "infinity", "nan"), converted as strtod
// converts it. The file goes through one fixed buffer, so nothing of it is
// kept, however long it is.
#pragma once

#include <cstddef>

// The most characters of a number's text. A longer one is not read: it
// ends the data as a field that is no number does, and costs no memory.
inline constexpr int kNumberChars = 4096;

class NumberReader {
 public:
  // Reads the descriptor from where it stands; does not close it.
  explicit NumberReader(int fd) : fd_(fd) {}
  NumberReader(const NumberReader&) = delete;
  NumberReader& operator=(const NumberReader&) = delete;

  enum class Got {
    number,     // *value holds it
    no_number,  // a field that does not convert, or one of more than kNumberChars characters
    end,        // only white space was left (or a read error)
  };
  Got next(double* value);

 private:
  // At least `want` bytes from pos_ in the buffer, or all that the file
  // still has. false when nothing is left.
  bool have(size_t want);

  static constexpr size_t kBufferBytes = size_t{64} << 10;
  static_assert(kBufferBytes > 2 * (kNumberChars + 1), "a number's text and its look-ahead fit the buffer");

  int fd_;
  size_t pos_ = 0, end_ = 0;
  bool at_eof_ = false;
  char buffer_[kBufferBytes];
};
