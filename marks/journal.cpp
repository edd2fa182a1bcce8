// This run's marks going on and off under the journal.
#include "marks/journal.h"

#include "marks/journal_store.h"
#include "marks/owner.h"
#include "marks/square_file.h"

using namespace marks_store;

namespace {

// Called while a figure is being drawn, from the end of a run that stopped
// inside it: every mark comes off from the journal at once, and nothing is
// drawn after that, so that the steps that follow do not put marks back.
bool g_all_taken_off = false;

bool ending_inside_a_figure() {
  if (drawing_a_figure() && !g_all_taken_off) {
    g_all_taken_off = true;
    take_own_marks_off();
  }
  return g_all_taken_off;
}

}  // namespace

namespace marks_detail {

bool mark_on(const Mark& m) {
  if (ending_inside_a_figure()) return false;
  int slot = 0;
  Journal* j = own_journal(&slot);
  uint8_t* e = j != nullptr ? free_entry(j) : nullptr;
  if (e == nullptr) return draw_loose(m);
  store_word(j->cursor, 0);
  write_entry(e, m);
  set_state(e, State::drawing);
  run_figure(j, m, 1, 0);
  set_state(e, State::shown);
  return true;
}

void mark_off(const Mark& m) {
  if (ending_inside_a_figure()) return;
  Journal* j = nullptr;
  int slot = 0;
  uint8_t* e = find_own_entry(m, State::shown, &j, &slot);
  if (e == nullptr) {
    // Not in the journal: a loose mark, or one that is off already (the
    // end of a run that came before the mark).
    if (take_loose(m)) draw_mark_figure(m);
    return;
  }
  store_word(j->cursor, 0);
  set_state(e, State::removing);
  run_figure(j, m, 1, 0);
  set_state(e, State::empty);
  release_if_empty(j);
}

void mark_keep(const Mark& m) {
  if (ending_inside_a_figure()) return;
  Journal* j = nullptr;
  int slot = 0;
  uint8_t* e = find_own_entry(m, State::shown, &j, &slot);
  if (e == nullptr) {
    take_loose(m);
    return;
  }
  set_state(e, State::empty);
  release_if_empty(j);
}

void square_on(int16_t px, int16_t py, int16_t side, const uint8_t* dots) {
  if (ending_inside_a_figure()) return;
  const Mark square = square_mark(px, py, side);
  int slot = 0;
  Journal* j = square_file_attached() && side > 0 && side <= kSquareMost ? own_journal(&slot) : nullptr;
  uint8_t* e = j != nullptr ? free_entry(j) : nullptr;
  // The side file is complete before the journal names the square.
  const bool journaled = e != nullptr && write_square_file(slot, this_mark_owner(), px, py, side, dots);
  if (journaled) {
    write_entry(e, square);
    set_state(e, State::shown);
  } else if (j != nullptr) {
    release_if_empty(j);
  }
  remember_own_square(square, dots, journaled, slot);
}

void square_off(int16_t px, int16_t py, int16_t side) {
  if (ending_inside_a_figure()) return;
  const Mark square = square_mark(px, py, side);
  if (!restore_own_square(square)) return;  // put back already
  Journal* j = nullptr;
  int slot = 0;
  uint8_t* e = find_own_entry(square, State::shown, &j, &slot);
  if (e == nullptr) return;
  set_state(e, State::empty);
  release_if_empty(j);
  remove_square_file(slot);
}

}  // namespace marks_detail

namespace {
uint64_t g_bands_flashed = 0;
}  // namespace

uint64_t bands_flashed() { return g_bands_flashed; }

void mark_flash(const Mark& m) {
  ++g_bands_flashed;
  if (ending_inside_a_figure()) return;
  int slot = 0;
  Journal* j = own_journal(&slot);
  uint8_t* e = j != nullptr ? free_entry(j) : nullptr;
  if (e == nullptr) {
    draw_mark_figure(m);
    draw_mark_figure(m);
    return;
  }
  store_word(j->cursor, 0);
  write_entry(e, m);
  set_state(e, State::flashing);
  run_figure(j, m, 2, 0);
  set_state(e, State::empty);
  release_if_empty(j);
}
