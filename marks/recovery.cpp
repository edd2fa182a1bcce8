// Taking marks off whatever state the journal is in: a run's own at its end,
// a dead run's at the next start, and the claims of programs that change the
// whole picture.
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "marks/journal.h"
#include "marks/journal_store.h"
#include "marks/owner.h"
#include "marks/side_journal.h"
#include "marks/square_file.h"
#include "pc98/screen_file/vram.h"

using namespace marks_store;

namespace marks_store {

int take_off_entries(Journal* j, int slot, uint64_t owner, bool leave_files) {
  stop_drawing();  // a figure cut short here is taken up from the journal
  int taken = 0;
  const uint64_t cursor = load_word(j->cursor);
  for (uint8_t* e : j->entries) {
    const State s = state_of(e);
    const Mark m = entry_mark(e);
    if (s == State::drawing) {
      run_figure(j, m, 1, cursor);  // drawn to its end, then taken off below
      set_state(e, State::shown);
    } else if (s == State::removing) {
      run_figure(j, m, 1, cursor);
      set_state(e, State::empty);
      ++taken;
    } else if (s == State::flashing) {
      run_figure(j, m, 2, cursor);
      set_state(e, State::empty);
      ++taken;
    } else {
      continue;
    }
    break;
  }
  for (int i = kEntries - 1; i >= 0; --i) {
    uint8_t* e = j->entries[i];
    if (state_of(e) != State::shown) continue;
    const Mark m = entry_mark(e);
    if (m.kind == MarkKind::square) {
      // This run's own square is in memory; a dead run's in its side file.
      if (!(owner == this_mark_owner() && restore_own_square(m, leave_files)) &&
          !restore_square_from_file(slot, owner, m)) {
        static const char kLost[] = "zuteku: the picture under the magnifier's panel could not be brought back\n";
        const ssize_t w = write(STDERR_FILENO, kLost, sizeof kLost - 1);
        (void)w;
      }
      if (!leave_files) remove_square_file(slot);
    } else {
      store_word(j->cursor, 0);
      set_state(e, State::removing);
      run_figure(j, m, 1, 0);
    }
    set_state(e, State::empty);
    ++taken;
  }
  // Whatever else is there is no mark this program knows.
  for (uint8_t* e : j->entries) set_state(e, State::empty);
  release_if_empty(j);
  return taken;
}

}  // namespace marks_store

int recover_marks() {
  int taken = 0;
  for (int slot = 0; slot < kJournals; ++slot) {
    Journal* j = written_journal(slot);
    if (j == nullptr) continue;
    const uint64_t dead = load_word(j->owner);
    if (dead == 0 || dead == this_mark_owner() || mark_owner_alive(dead)) continue;
    // Only one program takes the journal over.
    if (!swap_word(j->owner, dead, this_mark_owner())) continue;
    taken += take_off_entries(j, slot, dead);
  }
  return taken;
}

namespace {

// The marks the journals of a copy name (the screen file's, and the side
// journal's bytes copied with it: null for none), of any run, taken off the
// copy alone; side files are read, never changed.
int take_marks_off_copy(Journal* side) {
  int taken = 0;
  for (int slot = 0; slot < kJournals; ++slot) {
    Journal* j = slot == 0 ? written_journal(0) : side;
    if (j == nullptr || !tagged(j) || load_word(j->owner) == 0) continue;
    taken += take_off_entries(j, slot, load_word(j->owner), true);
  }
  return taken;
}

}  // namespace

int copy_without_marks(const uint8_t* file, uint8_t* copy, uint8_t* flips) {
  // A copy between two looks at the journals that find them the same: no
  // flip was begun while the planes were copied (each flip writes its
  // journal first), and the one in progress, if any, is named there. A band
  // is over within a poll; after two seconds of bands the last copy is taken.
  constexpr size_t kAt = pc98::kPlanesBytes + kJournalAt;
  const uint8_t* side = side_journal(false);
  static Journal side_copy;
  uint8_t before[sizeof(Journal)];
  for (int attempt = 0; attempt < 10000; ++attempt) {
    std::memcpy(before, file + kAt, sizeof before);
    if (side != nullptr) std::memcpy(&side_copy, side, sizeof side_copy);
    std::atomic_thread_fence(std::memory_order_acquire);
    std::memcpy(copy, file, pc98::kScreenFileBytes);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (std::memcmp(before, file + kAt, sizeof before) == 0 &&
        (side == nullptr || std::memcmp(&side_copy, side, sizeof side_copy) == 0)) {
      std::memcpy(copy + kAt, before, sizeof before);
      break;
    }
    usleep(200);
  }
  pc98::set_draw_target(copy, flips);
  return take_marks_off_copy(side != nullptr ? &side_copy : nullptr);
}

int take_own_marks_off() {
  int taken = take_all_loose();
  for (int slot = 0; slot < kJournals; ++slot) {
    Journal* j = written_journal(slot);
    if (j != nullptr && load_word(j->owner) == this_mark_owner()) taken += take_off_entries(j, slot, this_mark_owner());
  }
  return taken;
}

bool marks_on_screen_now() {
  if (own_square_shown() || loose_marks() > 0) return true;
  for (int slot = 0; slot < kJournals; ++slot) {
    Journal* j = written_journal(slot);
    if (j == nullptr || !tagged(j)) continue;
    for (const uint8_t* e : j->entries)
      if (state_of(e) != State::empty) return true;  // a flash under way too
  }
  return false;
}

pid_t marks_shown_by_other() {
  for (int slot = 0; slot < kJournals; ++slot) {
    Journal* j = written_journal(slot);
    if (j == nullptr) continue;
    const uint64_t o = load_word(j->owner);
    if (o != 0 && o != this_mark_owner() && mark_owner_alive(o) && has_shown_marks(j)) return owner_pid(o);
  }
  return 0;
}

bool own_marks_shown() {
  for (int slot = 0; slot < kJournals; ++slot) {
    Journal* j = written_journal(slot);
    if (j != nullptr && load_word(j->owner) == this_mark_owner() && has_shown_marks(j)) return true;
  }
  return false;
}

bool claim_marks_for_change(pid_t& holder) {
  // Both journals, the side one when it is there: while the change is made no
  // run starts a mark in either.
  for (int slot = 0; slot < kJournals; ++slot) {
    Journal* j = journal_to_write(slot, false);
    if (j == nullptr) continue;
    if (!take_journal(j, 3000, &holder)) {
      release_marks_claim();
      return false;
    }
  }
  return true;
}

void release_marks_claim() {
  for (int slot = 0; slot < kJournals; ++slot) {
    Journal* j = written_journal(slot);
    if (j != nullptr) swap_word(j->owner, this_mark_owner(), 0);
  }
}
