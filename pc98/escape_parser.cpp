// Escape sequences split from the text and controls around them.
#include "pc98/escape_parser.h"

namespace pc98 {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kBel = 0x07;
constexpr uint8_t kCan = 0x18;
constexpr uint8_t kSub = 0x1A;
constexpr size_t kMaxSequence = 64;   // ESC and CSI sequences, the ESC excluded
constexpr size_t kMaxOsc = 4 * kMaxSequence;

bool is_control(uint8_t b) { return b < 0x20 || b == 0x7F; }

}  // namespace

void EscapeParser::reset() {
  state_ = State::ground;
  seq_.clear();
  osc_escape_ = false;
  cut_ = false;
}

// The finished bytes move to done_ by a swap, so e.seq still points at them after reset() has
// emptied seq_. The next sequence reported swaps done_ again, which ends that pointer's use. The
// cut mark is copied before reset() clears it.
bool EscapeParser::finish(State kind, EscapeEvent& e) {
  e.kind = kind == State::csi ? EscapeEvent::Kind::csi
           : kind == State::osc ? EscapeEvent::Kind::osc
                                : EscapeEvent::Kind::esc;
  e.cut = cut_;
  done_.swap(seq_);
  e.seq = &done_;
  reset();
  return true;
}

bool EscapeParser::put(uint8_t b, EscapeEvent& e) {
  e = EscapeEvent{};
  switch (state_) {
    case State::ground:
      if (b == kEsc) {
        state_ = State::escape;
        e.kind = EscapeEvent::Kind::start;
        return true;
      }
      e.kind = is_control(b) ? EscapeEvent::Kind::control : EscapeEvent::Kind::print;
      e.byte = b;
      return true;

    case State::osc: {
      // Everything up to BEL or ESC \ belongs to it.
      const bool end = b == kBel || (b == '\\' && osc_escape_);
      // Set only after `end` has looked at the previous byte, so a backslash ends the OSC just
      // when ESC came directly before it.
      osc_escape_ = b == kEsc;
      if (seq_.size() < kMaxOsc) {
        seq_.push_back(static_cast<char>(b));
      } else {
        cut_ = true;
      }
      return end ? finish(State::osc, e) : false;
    }

    case State::escape:
    case State::csi:
      // The new sequence gets no start event of its own; abandoned stands for both.
      if (b == kEsc) {
        e.kind = EscapeEvent::Kind::abandoned;
        e.cut = cut_;
        done_.swap(seq_);
        e.seq = &done_;
        seq_.clear();
        cut_ = false;
        state_ = State::escape;
        return true;
      }
      if (b == kCan || b == kSub) {
        reset();
        return false;
      }
      if (b < 0x20) {
        e.kind = EscapeEvent::Kind::control;
        e.byte = b;
        return true;
      }
      // Only directly after ESC do these open a CSI or OSC: in ESC ( [ the bracket is the final
      // byte.
      if (state_ == State::escape && seq_.empty() && (b == '[' || b == ']')) {
        state_ = b == '[' ? State::csi : State::osc;
        seq_.push_back(static_cast<char>(b));
        return false;
      }
      // Too long for any sequence known: kept short, its end still found.
      if (seq_.size() < kMaxSequence) {
        seq_.push_back(static_cast<char>(b));
      } else {
        // Overwriting the last place keeps the final byte at the end of seq_, where it tells which
        // sequence this was.
        seq_.back() = static_cast<char>(b);
      }
      if (seq_.size() >= kMaxSequence) cut_ = true;
      // For ESC ( B, 0x28 is below 0x30 and is only stored, then 0x42 ends it with seq "(B".
      if (state_ == State::csi ? b >= 0x40 && b <= 0x7E : b >= 0x30) return finish(state_, e);
      return false;
  }
  return false;
}

}  // namespace pc98
