// A whole picture put in place under the marks this run shows.
#include <cstring>
#include <vector>

#include "marks/journal.h"
#include "marks/journal_store.h"
#include "marks/owner.h"
#include "pc98/screen_file/vram.h"

using namespace marks_store;

namespace {

// Whether a picture may go under the marks now, and this run's marks to
// draw on it (grids shown whole) when it may.
PictureSwap marks_to_put_back(std::vector<Mark>* shown) {
  if (marks_shown_by_other() != 0) return PictureSwap::marks_of_other_run;
  if (own_square_shown() || loose_marks() > 0 || drawing_a_figure()) return PictureSwap::change_under_way;
  const uint64_t me = this_mark_owner();
  for (int slot = 0; slot < kJournals; ++slot) {
    Journal* j = written_journal(slot);
    if (j == nullptr || load_word(j->owner) != me) continue;
    for (const uint8_t* e : j->entries) {
      const State s = state_of(e);
      if (s == State::empty) continue;
      const Mark m = entry_mark(e);
      if (s != State::shown || m.kind != MarkKind::grid) return PictureSwap::change_under_way;
      if (shown != nullptr) shown->push_back(m);
    }
  }
  return PictureSwap::done;
}

}  // namespace

PictureSwap picture_can_go_under_marks() { return marks_to_put_back(nullptr); }

PictureSwap put_picture_under_marks(const uint8_t* planes) {
  std::vector<Mark> shown;
  if (const PictureSwap can = marks_to_put_back(&shown); can != PictureSwap::done) return can;
  const uint64_t me = this_mark_owner();

  // Held while the planes are replaced: a run that would start a mark
  // waits, one that shows marks has been refused above.
  bool taken[kJournals] = {};
  for (int slot = 0; slot < kJournals; ++slot) {
    Journal* j = journal_to_write(slot, false);
    if (j == nullptr || load_word(j->owner) == me) continue;
    pid_t holder = 0;
    if (!take_journal(j, 100, &holder)) {
      for (int s = 0; s < slot; ++s)
        if (taken[s]) swap_word(written_journal(s)->owner, me, 0);
      return PictureSwap::marks_of_other_run;
    }
    taken[slot] = true;
  }

  // The marks drawn on a copy of the picture with a register block of its
  // own (no journal, not shared), then the copy put on the screen at once.
  static std::vector<uint8_t> copy(pc98::kScreenFileBytes), flips(pc98::kPlanesBytes);
  std::memcpy(copy.data(), planes, pc98::kPlanesBytes);
  std::memset(copy.data() + pc98::kPlanesBytes, 0, pc98::kRegistersBytes);
  const pc98::DrawTarget screen = pc98::draw_target;
  pc98::set_draw_target(copy.data(), flips.data());
  for (const Mark& m : shown) draw_mark_figure(m);
  pc98::set_draw_target(screen.planes, screen.flips);
  std::memcpy(screen.planes, copy.data(), pc98::kPlanesBytes);

  for (int slot = 0; slot < kJournals; ++slot)
    if (taken[slot]) swap_word(written_journal(slot)->owner, me, 0);
  return PictureSwap::done;
}
