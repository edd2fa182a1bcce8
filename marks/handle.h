// Handles that own a temporary mark: the mark is on the picture while its
// handle holds it, and comes off when the handle goes (its scope ends, an
// early return, an exception) or is told to. Every other end of the run (an
// exit, a signal, a lost window) takes it off through the journal, which is
// the one list of what is on the screen.
#pragma once

#include <cstdint>
#include <utility>

#include "marks/journal.h"

class [[nodiscard]] MarkHandle {
 public:
  MarkHandle() = default;
  ~MarkHandle() { off(); }
  MarkHandle(MarkHandle&& other) noexcept : mark_(other.mark_), on_(std::exchange(other.on_, false)) {}
  MarkHandle& operator=(MarkHandle&& other) noexcept {
    if (this != &other) {
      off();
      mark_ = other.mark_;
      on_ = std::exchange(other.on_, false);
    }
    return *this;
  }
  MarkHandle(const MarkHandle&) = delete;
  MarkHandle& operator=(const MarkHandle&) = delete;

  // Whether this handle's mark is on the screen (as far as the handle knows:
  // the end of the run may have taken it off already).
  bool on() const { return on_; }
  const Mark& mark() const { return mark_; }

  // Takes the mark off now; nothing when it is off.
  void off() {
    if (std::exchange(on_, false)) marks_detail::mark_off(mark_);
  }
  // The mark stays on the picture for good and leaves the journal (a
  // chart's frame once the chart is drawn in it).
  void keep() {
    if (std::exchange(on_, false)) marks_detail::mark_keep(mark_);
  }

 private:
  friend MarkHandle mark_on(const Mark& m);
  explicit MarkHandle(const Mark& m) : mark_(m), on_(marks_detail::mark_on(m)) {}

  Mark mark_;
  bool on_ = false;
};

// Draws the mark's figure by XOR under the journal and hands back its owner.
inline MarkHandle mark_on(const Mark& m) { return MarkHandle(m); }

// The square that a panel is drawn over: what it showed (`dots`, which must
// outlive the handle; see marks/journal.h) is put back when the handle goes.
class [[nodiscard]] SquareHandle {
 public:
  SquareHandle(int16_t px, int16_t py, int16_t side, const uint8_t* dots) : px_(px), py_(py), side_(side) {
    marks_detail::square_on(px, py, side, dots);
  }
  ~SquareHandle() { marks_detail::square_off(px_, py_, side_); }
  SquareHandle(const SquareHandle&) = delete;
  SquareHandle& operator=(const SquareHandle&) = delete;

 private:
  int16_t px_, py_, side_;
};
