// The journal of temporary marks in the screen file's register block, the
// flips recorded one by one while a journaled figure is drawn, and the
// recovery that takes off the marks of a run that has ended.
#include "raster/marks_journal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pc98/vram.h"
#include "raster/figures.h"
#include "raster/grid_figure.h"

namespace {

constexpr int kJournalAt = 64;  // within the register block
constexpr int kEntries = 4;
constexpr int kEntryBytes = 11;
constexpr uint64_t kCursorSet = uint64_t{1} << 63;
constexpr int kPidBits = 22;
constexpr uint64_t kPidMask = (uint64_t{1} << kPidBits) - 1;

// The first byte of an entry, as the journal keeps it.
enum class EntryState : uint8_t { empty = 0, drawing = 1, shown = 2, removing = 3, flashing = 4 };

struct Journal {
  uint64_t owner;
  uint64_t cursor;
  uint8_t entries[kEntries][kEntryBytes];
  uint8_t tag[4];  // kTag once a run has used the journal
};
constexpr uint8_t kTag[4] = {'M', 'R', 'K', '1'};
static_assert(sizeof(Journal) == 64);
static_assert(kJournalAt + sizeof(Journal) <= pc98::kRegistersBytes);
static_assert(sizeof(pc98::VideoRegisters) <= kJournalAt);

// The stores to the journal and to the planes stay in program order: a
// process that is killed has made every store before the instruction it was
// stopped at and none after.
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

bool tagged(const Journal* j) { return std::memcmp(j->tag, kTag, sizeof kTag) == 0; }

// A journal that no run of this program wrote (bytes left by another
// writer of screen files) names nothing: it is cleared, never replayed.
void make_tagged(Journal* j) {
  if (tagged(j)) return;
  std::memset(j, 0, sizeof *j);
  in_order();
  std::memcpy(j->tag, kTag, sizeof kTag);
  in_order();
}

Journal* journal() {
  uint8_t* planes = graphics_detail::plane0();
  if (planes == nullptr) return nullptr;
  return reinterpret_cast<Journal*>(planes + pc98::kPlanesBytes + kJournalAt);
}

// The journal, when a run of this program wrote it; looking changes nothing.
Journal* written_journal() {
  Journal* j = journal();
  return j != nullptr && tagged(j) ? j : nullptr;
}

// The journal, to be written: tagged first.
Journal* journal_to_write() {
  Journal* j = journal();
  if (j != nullptr) make_tagged(j);
  return j;
}

EntryState state_of(const uint8_t* e) { return static_cast<EntryState>(__atomic_load_n(&e[0], __ATOMIC_ACQUIRE)); }
void set_state(uint8_t* e, EntryState s) {
  __atomic_store_n(&e[0], static_cast<uint8_t>(s), __ATOMIC_RELEASE);
  in_order();
}

int16_t get16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
void put16(uint8_t* p, int16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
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

// The entry's figure; its state is written after it, separately.
void write_entry(uint8_t* e, const Mark& m) {
  e[1] = static_cast<uint8_t>(m.kind);
  e[2] = m.colour;
  put16(e + 3, m.a);
  put16(e + 5, m.b);
  put16(e + 7, m.c);
  put16(e + 9, m.d);
  in_order();
}

// --- Owners -----------------------------------------------------------------

// Field 22 of /proc/<pid>/stat: when the process started, in clock ticks
// after boot. Counted from the last ')' so that a command name with spaces
// or parentheses does not shift the fields.
bool read_start_time(pid_t pid, uint64_t* start) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[1024];
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return false;
  text[n] = '\0';
  const char* p = std::strrchr(text, ')');
  if (p == nullptr) return false;
  ++p;
  for (int field = 3; field <= 22; ++field) {
    while (*p == ' ') ++p;
    if (*p == '\0') return false;
    if (field == 22) {
      char* end = nullptr;
      *start = std::strtoull(p, &end, 10);
      return end != p;
    }
    while (*p != ' ' && *p != '\0') ++p;
  }
  return false;
}

uint64_t make_owner(pid_t pid, uint64_t start) {
  return (static_cast<uint64_t>(pid) & kPidMask) | (start << kPidBits);
}

pid_t owner_pid(uint64_t owner) { return static_cast<pid_t>(owner & kPidMask); }

bool has_shown_marks(Journal* j) {
  for (uint8_t* e : j->entries) {
    const EntryState s = state_of(e);
    if (s == EntryState::drawing || s == EntryState::shown || s == EntryState::removing) return true;
  }
  return false;
}

// --- Journaled drawing ------------------------------------------------------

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
  // Plane by plane, as xor_pixel does.
  if (colour & 1) {
    p[0] ^= bits;
    f[0] |= bits;
  }
  if (colour & 2) {
    p[kPlane] ^= bits;
    f[kPlane] |= bits;
  }
  if (colour & 4) {
    p[2 * kPlane] ^= bits;
    f[2 * kPlane] |= bits;
  }
  if (colour & 8) {
    p[3 * kPlane] ^= bits;
    f[3 * kPlane] |= bits;
  }
}

// The figure `times` times in a row under the journal's cursor, taken up
// again after the flip the cursor `from` names (0: from the start).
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

void release_if_empty(Journal* j) {
  for (uint8_t* e : j->entries) {
    if (state_of(e) != EntryState::empty) return;
  }
  store_word(j->cursor, 0);
  store_word(j->owner, 0);
}

// The journal with this run as its owner, or null while another live
// program has it: a band of another run or a change to the whole picture
// is waited for (a moment), the shown marks of another run are not.
Journal* own_journal() {
  Journal* j = journal_to_write();
  if (j == nullptr) return nullptr;
  const uint64_t me = this_mark_owner();
  for (int round = 0; round < 1000; ++round) {
    const uint64_t o = load_word(j->owner);
    if (o == me) return j;
    if (o == 0) {
      if (swap_word(j->owner, 0, me)) return j;
      continue;
    }
    if (!mark_owner_alive(o)) {
      recover_marks();
      continue;
    }
    if (has_shown_marks(j) || round >= 500) return nullptr;
    usleep(1000);
  }
  return nullptr;
}

uint8_t* free_entry(Journal* j) {
  for (uint8_t* e : j->entries) {
    if (state_of(e) == EntryState::empty) return e;
  }
  return nullptr;
}

uint8_t* find_entry(Journal* j, const Mark& m, EntryState state) {
  if (load_word(j->owner) != this_mark_owner()) return nullptr;
  for (int i = kEntries - 1; i >= 0; --i) {
    uint8_t* e = j->entries[i];
    if (state_of(e) == state && entry_mark(e) == m) return e;
  }
  return nullptr;
}

// --- The side file of a square ----------------------------------------------

// The side file's path, kept as plain characters: the end of a run may need
// it where nothing should be allocated.
char g_square_path[4096] = "";
constexpr char kSquareMagic[8] = {'Z', 'T', 'K', 'S', 'Q', 'R', '0', '1'};
constexpr int kSquareHeader = 24;  // magic, owner, x, y, side, 2 spare

bool write_all(int fd, const uint8_t* data, size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

void square_header(uint8_t* h, uint64_t owner, int16_t px, int16_t py, int16_t side) {
  std::memset(h, 0, kSquareHeader);
  std::memcpy(h, kSquareMagic, 8);
  for (int i = 0; i < 8; ++i) h[8 + i] = static_cast<uint8_t>(owner >> (8 * i));
  put16(h + 16, px);
  put16(h + 18, py);
  put16(h + 20, side);
}

// The square that a run covered, back from its side file.
constexpr int kSquareMost = 256;  // the side of the largest square kept
uint8_t g_square_read[kSquareHeader + kSquareMost * kSquareMost + 1];

bool restore_square_from_file(uint64_t owner, const Mark& m) {
  if (g_square_path[0] == '\0' || m.c <= 0 || m.c > kSquareMost) return false;
  const int fd = open(g_square_path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const size_t n = static_cast<size_t>(m.c) * static_cast<size_t>(m.c);
  size_t got = 0;
  for (;;) {
    const ssize_t r = read(fd, g_square_read + got, sizeof g_square_read - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  close(fd);
  uint8_t expected[kSquareHeader];
  square_header(expected, owner, m.a, m.b, m.c);
  if (got != kSquareHeader + n || std::memcmp(g_square_read, expected, kSquareHeader) != 0) return false;
  restore_square(m.a, m.b, m.c, g_square_read + kSquareHeader);
  return true;
}

// Takes off every mark the journal holds, as they stand at this instant:
// the entry that was being changed first (the cursor is its), then the
// marks shown, the latest first. The journal must be this process's;
// `owner` is the run whose side file the square is in.
int take_off_entries(Journal* j, uint64_t owner) {
  graphics_detail::flip_hook = nullptr;  // a figure cut short here is taken up from the journal
  int taken = 0;
  const uint64_t cursor = load_word(j->cursor);
  for (uint8_t* e : j->entries) {
    const EntryState s = state_of(e);
    const Mark m = entry_mark(e);
    if (s == EntryState::drawing) {
      run_figure(j, m, 1, cursor);  // drawn to its end, then taken off below
      set_state(e, EntryState::shown);
    } else if (s == EntryState::removing) {
      run_figure(j, m, 1, cursor);
      set_state(e, EntryState::empty);
      ++taken;
    } else if (s == EntryState::flashing) {
      run_figure(j, m, 2, cursor);
      set_state(e, EntryState::empty);
      ++taken;
    } else {
      continue;
    }
    break;
  }
  for (int i = kEntries - 1; i >= 0; --i) {
    uint8_t* e = j->entries[i];
    if (state_of(e) != EntryState::shown) continue;
    const Mark m = entry_mark(e);
    if (m.kind == MarkKind::square) {
      if (!restore_square_from_file(owner, m)) {
        static const char kLost[] = "zuteku: the picture under the magnifier's panel could not be brought back\n";
        const ssize_t w = write(STDERR_FILENO, kLost, sizeof kLost - 1);
        (void)w;
      }
      if (g_square_path[0] != '\0') unlink(g_square_path);
    } else {
      store_word(j->cursor, 0);
      set_state(e, EntryState::removing);
      run_figure(j, m, 1, 0);
    }
    set_state(e, EntryState::empty);
    ++taken;
  }
  // Whatever else is there is no mark this program knows.
  for (uint8_t* e : j->entries) set_state(e, EntryState::empty);
  release_if_empty(j);
  return taken;
}

// Marks of this run that the journal could not take (it was full, or another
// live run had it): drawn all the same, and taken off by mark_off from here.
constexpr int kLooseMarks = 16;
Mark g_loose[kLooseMarks];
int g_loose_count = 0;

void draw_loose(const Mark& m) {
  draw_mark_figure(m);
  if (g_loose_count < kLooseMarks) g_loose[g_loose_count++] = m;
}

// Whether m is a loose mark of this run; it leaves the list.
bool take_loose(const Mark& m) {
  for (int i = g_loose_count - 1; i >= 0; --i) {
    if (!(g_loose[i] == m)) continue;
    for (int k = i; k + 1 < g_loose_count; ++k) g_loose[k] = g_loose[k + 1];
    --g_loose_count;
    return true;
  }
  return false;
}

// Called while a figure is being drawn, from the end of a run that stopped
// inside it: every mark comes off from the journal at once, and nothing is
// drawn after that, so that the steps that follow do not put marks back.
bool g_all_taken_off = false;

bool ending_inside_a_figure() {
  if (graphics_detail::flip_hook != nullptr && !g_all_taken_off) {
    g_all_taken_off = true;
    take_own_marks_off();
  }
  return g_all_taken_off;
}

}  // namespace

void draw_mark_figure(const Mark& m) {
  switch (m.kind) {
    case MarkKind::line: line_xor(m.a, m.b, m.c, m.d, m.colour); break;
    case MarkKind::rect: rect_xor(m.a, m.b, m.c, m.d, m.colour); break;
    case MarkKind::circle: circle_xor(m.a, m.b, m.c, m.colour); break;
    case MarkKind::grid: grid_xor(m.a, m.colour); break;
    case MarkKind::corner:
      line_xor(m.a, 0, m.a, m.b, m.colour);
      line_xor(0, m.b, m.a, m.b, m.colour);
      break;
    case MarkKind::square:
    case MarkKind::none: break;
  }
}

void mark_on(const Mark& m) {
  if (ending_inside_a_figure()) return;
  Journal* j = own_journal();
  uint8_t* e = j != nullptr ? free_entry(j) : nullptr;
  if (e == nullptr) {
    draw_loose(m);
    return;
  }
  store_word(j->cursor, 0);
  write_entry(e, m);
  set_state(e, EntryState::drawing);
  run_figure(j, m, 1, 0);
  set_state(e, EntryState::shown);
}

void mark_off(const Mark& m) {
  if (ending_inside_a_figure()) return;
  Journal* j = written_journal();
  uint8_t* e = j != nullptr ? find_entry(j, m, EntryState::shown) : nullptr;
  if (e == nullptr) {
    // Not in the journal: a loose mark, or one that is off already (a
    // second call, or the end of a run that came before the mark).
    if (take_loose(m)) draw_mark_figure(m);
    return;
  }
  store_word(j->cursor, 0);
  set_state(e, EntryState::removing);
  run_figure(j, m, 1, 0);
  set_state(e, EntryState::empty);
  release_if_empty(j);
}

void mark_keep(const Mark& m) {
  if (ending_inside_a_figure()) return;
  Journal* j = written_journal();
  uint8_t* e = j != nullptr ? find_entry(j, m, EntryState::shown) : nullptr;
  if (e == nullptr) {
    take_loose(m);
    return;
  }
  set_state(e, EntryState::empty);
  release_if_empty(j);
}

void mark_flash(const Mark& m) {
  if (ending_inside_a_figure()) return;
  Journal* j = own_journal();
  uint8_t* e = j != nullptr ? free_entry(j) : nullptr;
  if (e == nullptr) {
    draw_mark_figure(m);
    draw_mark_figure(m);
    return;
  }
  store_word(j->cursor, 0);
  write_entry(e, m);
  set_state(e, EntryState::flashing);
  run_figure(j, m, 2, 0);
  set_state(e, EntryState::empty);
  release_if_empty(j);
}

void restore_square(int16_t px, int16_t py, int16_t side, const uint8_t* dots) {
  // Row by row: each dot is written once, and a row goes a plane byte at a
  // time. The bytes of a row lie `side` apart.
  for (int y = py; y < py + side; ++y) set_dots_white_black(static_cast<int16_t>(y), px, side, dots + (y - py), side);
}

void square_on(int16_t px, int16_t py, int16_t side, const uint8_t* dots) {
  if (g_square_path[0] == '\0' || side <= 0 || side > kSquareMost) return;
  Journal* j = own_journal();
  uint8_t* e = j != nullptr ? free_entry(j) : nullptr;
  if (e == nullptr) return;
  // The side file is complete before the journal names it.
  const char* path = g_square_path;
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    release_if_empty(j);
    return;
  }
  uint8_t header[kSquareHeader];
  square_header(header, this_mark_owner(), px, py, side);
  const bool written = write_all(fd, header, sizeof header) &&
                       write_all(fd, dots, static_cast<size_t>(side) * static_cast<size_t>(side));
  if (close(fd) != 0 || !written) {
    unlink(path);
    release_if_empty(j);
    return;
  }
  write_entry(e, Mark{MarkKind::square, 0, px, py, side, 0});
  set_state(e, EntryState::shown);
}

void square_off(int16_t px, int16_t py, int16_t side) {
  if (ending_inside_a_figure()) return;
  Journal* j = written_journal();
  uint8_t* e = j != nullptr ? find_entry(j, Mark{MarkKind::square, 0, px, py, side, 0}, EntryState::shown) : nullptr;
  if (e == nullptr) return;
  set_state(e, EntryState::empty);
  release_if_empty(j);
  if (g_square_path[0] != '\0') unlink(g_square_path);
}

void marks_attach(const std::string& screen_path) {
  const std::string path = screen_path.empty() ? "" : square_file_path(screen_path);
  if (path.size() >= sizeof g_square_path) {
    g_square_path[0] = '\0';  // a path that long keeps no square
    return;
  }
  std::memcpy(g_square_path, path.c_str(), path.size() + 1);
}

std::string square_file_path(const std::string& screen_path) { return screen_path + ".square"; }

int recover_marks() {
  Journal* j = written_journal();
  if (j == nullptr) return 0;
  const uint64_t dead = load_word(j->owner);
  if (dead == 0 || dead == this_mark_owner() || mark_owner_alive(dead)) return 0;
  // Only one program takes the journal over.
  if (!swap_word(j->owner, dead, this_mark_owner())) return 0;
  return take_off_entries(j, dead);
}

int take_own_marks_off() {
  int taken = 0;
  while (g_loose_count > 0) {
    draw_mark_figure(g_loose[--g_loose_count]);
    ++taken;
  }
  Journal* j = written_journal();
  if (j == nullptr || load_word(j->owner) != this_mark_owner()) return taken;
  return taken + take_off_entries(j, this_mark_owner());
}

pid_t marks_shown_by_other() {
  Journal* j = written_journal();
  if (j == nullptr) return 0;
  const uint64_t o = load_word(j->owner);
  if (o == 0 || o == this_mark_owner() || !mark_owner_alive(o) || !has_shown_marks(j)) return 0;
  return owner_pid(o);
}

pid_t claim_marks_for_change() {
  Journal* j = journal_to_write();
  if (j == nullptr) return 0;
  const uint64_t me = this_mark_owner();
  uint64_t o = 0;
  for (int round = 0; round < 3000; ++round) {
    o = load_word(j->owner);
    if (o == me) return 0;
    if (o == 0) {
      if (swap_word(j->owner, 0, me)) return 0;
      continue;
    }
    if (!mark_owner_alive(o)) {
      recover_marks();
      continue;
    }
    if (has_shown_marks(j)) return owner_pid(o);
    usleep(1000);  // a band is drawn and taken off within a poll
  }
  return owner_pid(o);
}

void release_marks_claim() {
  Journal* j = written_journal();
  if (j != nullptr) swap_word(j->owner, this_mark_owner(), 0);
}

bool mark_owner_alive(uint64_t owner) {
  const pid_t pid = owner_pid(owner);
  if (pid <= 0) return false;
  if (kill(pid, 0) != 0 && errno == ESRCH) return false;
  // A process id is used again after its process ends: the start time tells.
  uint64_t start = 0;
  if (read_start_time(pid, &start)) return (start & (~uint64_t{0} >> kPidBits)) == owner >> kPidBits;
  return true;
}

uint64_t this_mark_owner() {
  static pid_t known_pid = 0;
  static uint64_t owner = 0;
  const pid_t pid = getpid();
  if (pid != known_pid) {
    uint64_t start = 0;
    read_start_time(pid, &start);
    owner = make_owner(pid, start);
    known_pid = pid;
  }
  return owner;
}
