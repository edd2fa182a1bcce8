// The terminal the shell runs on: libvterm emulates it (all that TERM=vt100
// promises, scroll regions, reverse index, the line-drawing set and the
// attributes, and more), and its screen is copied onto the text screen cell
// by cell. The shell's UTF-8 becomes Shift-JIS cells, box-drawing characters
// the NEC ruled-line pieces, reverse video and the colours the text
// attributes the console gives the program's own output.
//
// Keys go the other way: the machine's Shift-JIS key bytes as UTF-8, and the
// keys without a byte (the cursor keys and the like) as the sequences the
// terminal's modes call for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pc98/keycodes.h"
#include "pc98/text_screen.h"

struct VTerm;
struct VTermScreen;

namespace pc98 {

class ShellTerminal {
 public:
  ShellTerminal(int rows = kTextRows, int cols = kTextCols);
  ~ShellTerminal();
  ShellTerminal(const ShellTerminal&) = delete;
  ShellTerminal& operator=(const ShellTerminal&) = delete;

  // false when libvterm could not be opened (the reason in error()): the
  // terminal then shows and takes nothing.
  bool usable() const { return vt_ != nullptr; }
  const std::string& error() const { return error_; }

  // The shell's output; characters and sequences may be split across calls.
  void feed(const char* data, size_t n);
  void feed(const std::string& s) { feed(s.data(), s.size()); }

  // Copies the terminal's screen onto `text`: every cell, the cursor's place
  // and whether it shows. Cells nothing was written to stay empty, so the
  // picture shows through them.
  void show(TextScreen& text) const;

  // A key typed on the machine's keyboard: a Shift-JIS byte (two-byte
  // characters come as their two bytes).
  void key_byte(uint8_t b);
  // A key pressed, as the window reports it: the keys without a byte of
  // their own (the cursor keys, INS, DEL, ROLL UP and ROLL DOWN) as the
  // sequences the terminal's modes call for, and with CTRL held the letters
  // as their control characters (CTRL+C the interrupt). False for the other
  // keys, whose bytes come as typed characters if they have any.
  bool key_down(KeyCode k, bool ctrl);

  // The bytes for the shell gathered so far (typed keys, answers to the
  // shell's queries such as the cursor position), taken away.
  std::string take_input();

 private:
  static void output(const char* s, size_t len, void* self);
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int rows_, cols_;
  bool cursor_visible_ = true;
  std::string error_;
  int lead_ = -1;  // Shift-JIS lead byte of a key waiting for its trail byte
  std::string input_;
};

// One cell of the terminal as a text-screen cell (a left half for a
// two-column character; its right half is the same with kind wide_right).
Cell shell_cell(uint32_t code_point, int width, uint8_t attr);

}  // namespace pc98
