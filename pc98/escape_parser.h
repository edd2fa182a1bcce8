// The one reader of escape sequences for the console's byte streams: the
// text screen's decoder, the translation for a real terminal and the
// shell's output filter all take their bytes through it, so that they agree
// on where a sequence starts and ends.
//
// One byte in, at most one event out:
//   print      a byte outside any sequence that is not a control (>= 0x20,
//              not DEL); multi-byte characters are the reader's business
//   control    a control byte (below 0x20, or DEL), outside a sequence or
//              inside an ESC or CSI one, where it is carried out at once and
//              the sequence goes on
//   start      ESC outside a sequence: one begins
//   csi        ESC [ parameters, intermediates and a final byte 0x40..0x7E
//   esc        ESC, intermediates 0x20..0x2F and a final byte (0x30 up)
//   osc        ESC ] ... up to BEL or ESC \ (the terminator included)
//   abandoned  ESC inside an ESC or CSI sequence: the unfinished one is given
//              up and a new one begins
// `seq` holds the bytes after the ESC ("[5;7m", "(B", "]0;title\a"). A
// sequence longer than any the console knows is kept short and marked `cut`.
//
// CAN and SUB inside an ESC or CSI sequence cancel it without an event:
// nothing of it is shown or carried out (inside an OSC they are part of it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pc98 {

struct EscapeEvent {
  enum class Kind { print, control, start, csi, esc, osc, abandoned };
  Kind kind = Kind::print;
  uint8_t byte = 0;          // print, control
  const std::string* seq = nullptr;  // csi, esc, osc, abandoned: valid until the next byte
  bool cut = false;          // the sequence was too long and is not whole
};

class EscapeParser {
 public:
  // Takes one byte; true when it makes an event, stored in `e`.
  bool put(uint8_t b, EscapeEvent& e);
  void reset();  // outside any sequence
  bool in_sequence() const { return state_ != State::ground; }

 private:
  enum class State { ground, escape, csi, osc };
  State state_ = State::ground;
  std::string seq_;
  std::string done_;  // the sequence of the last event
  bool osc_escape_ = false;  // the last byte of an OSC was ESC
  bool cut_ = false;
  bool finish(State kind, EscapeEvent& e);
};

}  // namespace pc98
