// The journal's bytes, its entries, and the flips recorded one by one while a
// journaled figure is drawn.
#include "marks/journal_store.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

#include "marks/journal.h"
#include "marks/owner.h"
#include "marks/side_journal.h"
#include "marks/square_file.h"
#include "pc98/screen_file/vram.h"

namespace marks_store {

namespace {

constexpr uint8_t kTag[4] = {'M', 'R', 'K', '1'};
static_assert(kJournalAt + sizeof(Journal) <= pc98::kRegistersBytes);
static_assert(sizeof(pc98::VideoRegisters) <= kJournalAt);


// A journal that no run of this program wrote (bytes left by another
// writer of screen files) names nothing: it is cleared, never replayed.
void make_tagged(Journal* j) {
  if (tagged(j)) return;
  std::memset(j, 0, sizeof *j);
  in_order();
  std::memcpy(j->tag, kTag, sizeof kTag);
  in_order();
}

// The screen file's journal (slot 0) or the side journal (slot 1, when its
// file is there, or made when `make`).
Journal* journal(int slot, bool make) {
  if (slot == 0) {
    uint8_t* planes = graphics_detail::planes_now();
    if (planes == nullptr) return nullptr;
    return reinterpret_cast<Journal*>(planes + pc98::kPlanesBytes + kJournalAt);
  }
  if (graphics_detail::planes_now() == nullptr) return nullptr;
  return reinterpret_cast<Journal*>(side_journal(make));
}

}  // namespace

bool take_journal(Journal* j, int waits, pid_t* holder) {
  const uint64_t me = this_mark_owner();
  uint64_t o = 0;
  // Each look that does not wait (a lost race for a free journal, a dead
  // owner's marks taken off) is counted too, so that the loop ends whatever
  // the other programs do.
  for (int waited = 0, looks = 0; waited <= waits && looks < waits + 1000; ++looks) {
    o = load_word(j->owner);
    if (o == me) return true;
    if (o == 0) {
      if (swap_word(j->owner, 0, me)) return true;
      continue;
    }
    if (!mark_owner_alive(o)) {
      recover_marks();
      continue;
    }
    if (has_shown_marks(j)) break;
    usleep(1000);
    ++waited;
  }
  *holder = owner_pid(o);
  return false;
}

namespace {

int16_t get16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
void put16(uint8_t* p, int16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// While a journaled figure is drawn: its flips are counted, those before
// `resume` were made already (a figure taken up again), and the first one
// made is written down in the cursor before it is made.
struct Tracking {
  uint64_t* cursor = nullptr;
  uint32_t next = 0;
  uint32_t resume = 0;
  bool fix = false;   // the flip at `resume` was begun: put its bytes back first
  uint32_t old = 0;   // its four plane bytes from before it
};
Tracking g_track;

constexpr int kPlane = pc98::kPlaneBytes;

uint32_t bytes_at(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[kPlane]) << 8 |
         static_cast<uint32_t>(p[2 * kPlane]) << 16 | static_cast<uint32_t>(p[3 * kPlane]) << 24;
}

void tracked_flip(uint8_t* p, uint8_t* f, uint8_t bits, ColourIndex colour) {
  const uint32_t i = g_track.next++;
  if (i <= g_track.resume) [[unlikely]] {
    if (i < g_track.resume) return;
    if (g_track.fix) {
      // The flip the journal names may have been made in some planes and
      // not in others: its bits go back to what they were before it.
      for (int k = 0; k < pc98::kPlaneCount; ++k) {
        if (!(colour & (1 << k))) continue;
        const uint8_t before = static_cast<uint8_t>(g_track.old >> (8 * k));
        p[k * kPlane] = static_cast<uint8_t>((p[k * kPlane] & ~bits) | (before & bits));
      }
      g_track.fix = false;
    }
  }
  store_word(*g_track.cursor, kCursorSet | static_cast<uint64_t>(i) << 32 | bytes_at(p));
  graphics_detail::xor_planes(p, f, bits, colour);
}

struct OwnSquare {
  Mark square;
  const uint8_t* dots = nullptr;
  bool journaled = false;
  int slot = 0;  // the journal that holds it
};
OwnSquare g_own_square;

constexpr int kLooseMarks = 16;
Mark g_loose[kLooseMarks];
int g_loose_count = 0;

}  // namespace

bool tagged(const Journal* j) { return std::memcmp(j->tag, kTag, sizeof kTag) == 0; }

void in_order() { std::atomic_signal_fence(std::memory_order_seq_cst); }

uint64_t load_word(uint64_t& w) { return __atomic_load_n(&w, __ATOMIC_ACQUIRE); }
void store_word(uint64_t& w, uint64_t v) {
  __atomic_store_n(&w, v, __ATOMIC_RELEASE);
  in_order();
}
bool swap_word(uint64_t& w, uint64_t expected, uint64_t v) {
  const bool done = __atomic_compare_exchange_n(&w, &expected, v, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  in_order();
  return done;
}

Journal* written_journal(int slot) {
  Journal* j = journal(slot, false);
  return j != nullptr && tagged(j) ? j : nullptr;
}

Journal* journal_to_write(int slot, bool make) {
  Journal* j = journal(slot, make);
  if (j != nullptr) make_tagged(j);
  return j;
}

State state_of(const uint8_t* e) { return static_cast<State>(__atomic_load_n(&e[0], __ATOMIC_ACQUIRE)); }
void set_state(uint8_t* e, State s) {
  __atomic_store_n(&e[0], static_cast<uint8_t>(s), __ATOMIC_RELEASE);
  in_order();
}

Mark entry_mark(const uint8_t* e) {
  Mark m;
  m.kind = e[1] <= static_cast<uint8_t>(MarkKind::square) ? static_cast<MarkKind>(e[1]) : MarkKind::none;
  m.colour = static_cast<ColourIndex>(e[2] & 0x0F);
  m.a = get16(e + 3);
  m.b = get16(e + 5);
  m.c = get16(e + 7);
  m.d = get16(e + 9);
  return m;
}

void write_entry(uint8_t* e, const Mark& m) {
  e[1] = static_cast<uint8_t>(m.kind);
  e[2] = m.colour;
  put16(e + 3, m.a);
  put16(e + 5, m.b);
  put16(e + 7, m.c);
  put16(e + 9, m.d);
  in_order();
}

bool has_shown_marks(Journal* j) {
  for (uint8_t* e : j->entries) {
    const State s = state_of(e);
    if (s == State::drawing || s == State::shown || s == State::removing) return true;
  }
  return false;
}

uint8_t* free_entry(Journal* j) {
  for (uint8_t* e : j->entries) {
    if (state_of(e) == State::empty) return e;
  }
  return nullptr;
}

uint8_t* find_own_entry(const Mark& m, State state, Journal** j, int* slot) {
  for (int s = 0; s < kJournals; ++s) {
    Journal* in = written_journal(s);
    uint8_t* e = in != nullptr ? find_entry(in, m, state) : nullptr;
    if (e != nullptr) {
      *j = in;
      *slot = s;
      return e;
    }
  }
  return nullptr;
}

uint8_t* find_entry(Journal* j, const Mark& m, State state) {
  if (load_word(j->owner) != this_mark_owner()) return nullptr;
  for (int i = kEntries - 1; i >= 0; --i) {
    uint8_t* e = j->entries[i];
    if (state_of(e) == state && entry_mark(e) == m) return e;
  }
  return nullptr;
}

void release_if_empty(Journal* j) {
  for (uint8_t* e : j->entries) {
    if (state_of(e) != State::empty) return;
  }
  store_word(j->cursor, 0);
  store_word(j->owner, 0);
}

void run_figure(Journal* j, const Mark& m, int times, uint64_t from) {
  g_track = Tracking{};
  g_track.cursor = &j->cursor;
  if (from & kCursorSet) {
    g_track.resume = static_cast<uint32_t>((from >> 32) & 0x7FFFFFFF);
    g_track.fix = true;
    g_track.old = static_cast<uint32_t>(from);
  }
  graphics_detail::flip_hook = tracked_flip;
  for (int t = 0; t < times; ++t) draw_mark_figure(m);
  graphics_detail::flip_hook = nullptr;
}

bool drawing_a_figure() { return graphics_detail::flip_hook != nullptr; }

void stop_drawing() { graphics_detail::flip_hook = nullptr; }

Journal* own_journal(int* slot) {
  // The screen file's own first; the side journal, made when it is not there
  // yet, only when another live run has that one.
  for (int s = 0; s < kJournals; ++s) {
    Journal* j = journal_to_write(s);
    pid_t holder = 0;
    if (j == nullptr || !take_journal(j, 500, &holder)) continue;
    if (free_entry(j) != nullptr) {  // a full one is ours already, by its entries
      *slot = s;
      return j;
    }
  }
  return nullptr;
}

bool draw_loose(const Mark& m) {
  // A mark that could not be found again would stay in the picture: beyond
  // the list's room none is drawn.
  if (g_loose_count == kLooseMarks) return false;
  g_loose[g_loose_count++] = m;
  draw_mark_figure(m);
  return true;
}

bool take_loose(const Mark& m) {
  for (int i = g_loose_count - 1; i >= 0; --i) {
    if (!(g_loose[i] == m)) continue;
    for (int k = i; k + 1 < g_loose_count; ++k) g_loose[k] = g_loose[k + 1];
    --g_loose_count;
    return true;
  }
  return false;
}

int take_all_loose() {
  int taken = 0;
  while (g_loose_count > 0) {
    draw_mark_figure(g_loose[--g_loose_count]);
    ++taken;
  }
  Mark square;
  if (own_square_unjournaled(&square) && restore_own_square(square)) ++taken;
  return taken;
}

void remember_own_square(const Mark& square, const uint8_t* dots, bool journaled, int slot) {
  g_own_square = {square, dots, journaled, slot};
}

bool restore_own_square(const Mark& square, bool keep) {
  if (g_own_square.dots == nullptr || !(g_own_square.square == square)) return false;
  const OwnSquare s = g_own_square;
  if (!keep) g_own_square = OwnSquare{};
  restore_square(s.square.a, s.square.b, s.square.c, s.dots);
  return true;
}

bool own_square_shown() { return g_own_square.dots != nullptr; }

int loose_marks() { return g_loose_count; }

bool own_square_unjournaled(Mark* square) {
  if (g_own_square.dots == nullptr || g_own_square.journaled) return false;
  *square = g_own_square.square;
  return true;
}

}  // namespace marks_store
