// The journal's bytes in the screen file's register block and the steps the
// journal's operations are made of. Only the files of this folder use it.
//
// Layout, bytes 64..127 of the register block (all numbers little-endian):
//   64   8  owner (marks/owner.h) of the run whose marks these are; 0 none
//   72   8  cursor: the flip in progress (bit 63 set while one is recorded,
//            bits 32..62 its number in the figure, bits 0..31 the four plane
//            bytes at its place just before it)
//   80  44  four entries of 11 bytes: state, kind, colour, then four 16-bit
//            numbers (the mark's a, b, c, d)
//   124  4  "MRK1" once a run of this program has used the journal: bytes
//            there without it are never replayed, and cleared when a run
//            next shows a mark
#pragma once

#include <sys/types.h>

#include <cstdint>

#include "marks/mark.h"

namespace marks_store {

inline constexpr int kEntries = 4;
inline constexpr int kEntryBytes = 11;
inline constexpr uint64_t kCursorSet = uint64_t{1} << 63;

enum class State : uint8_t { empty = 0, drawing = 1, shown = 2, removing = 3, flashing = 4 };

struct Journal {
  uint64_t owner;
  uint64_t cursor;
  uint8_t entries[kEntries][kEntryBytes];
  uint8_t tag[4];  // "MRK1" once a run has used the journal
};
static_assert(sizeof(Journal) == 64);

inline constexpr int kJournalAt = 64;  // within the register block

// Whether a run of this program wrote the journal (its tag is there).
bool tagged(const Journal* j);

// The stores to the journal and to the planes stay in program order: a
// process that is killed has made every store before the instruction it was
// stopped at and none after.
void in_order();
uint64_t load_word(uint64_t& w);
void store_word(uint64_t& w, uint64_t v);
bool swap_word(uint64_t& w, uint64_t expected, uint64_t v);

// Two journals: the screen file's own (slot 0) and the side journal (slot 1,
// marks/side_journal.h), for a run that finds the first held by another.
inline constexpr int kJournals = 2;

// The journal in `slot`, when a run of this program wrote it; looking
// changes nothing (the side journal is not made).
Journal* written_journal(int slot);
// The journal in `slot`, to be written: bytes that no run of this program
// wrote are cleared first; the side journal is made when it is not there
// and `make` says so. Null without a drawing target.
Journal* journal_to_write(int slot, bool make = true);

State state_of(const uint8_t* e);
void set_state(uint8_t* e, State s);
Mark entry_mark(const uint8_t* e);
// The entry's mark; its state is written after it, separately.
void write_entry(uint8_t* e, const Mark& m);

bool has_shown_marks(Journal* j);
uint8_t* free_entry(Journal* j);
// This run's entry of mark m in the given state, the latest first.
uint8_t* find_entry(Journal* j, const Mark& m, State state);
// The same in any journal of this run's: the entry, with its journal and slot.
uint8_t* find_own_entry(const Mark& m, State state, Journal** j, int* slot);
// Owner and cursor cleared once no entry is left.
void release_if_empty(Journal* j);

// The mark's figure `times` times in a row under the journal's cursor, taken
// up again after the flip the cursor `from` names (0: from the start).
void run_figure(Journal* j, const Mark& m, int times, uint64_t from);
// Whether a journaled figure is being drawn at this instant.
bool drawing_a_figure();
// Ends any figure being drawn: what is cut short is taken up from the journal.
void stop_drawing();

// Takes j for this run: when it is free, or left by a run that has ended
// (whose marks come off first). While another live program has it, waits a
// millisecond at a time, `waits` times at most, unless that program shows
// marks in it (a band is over within a poll). True when taken; else
// *holder is the program that has it.
bool take_journal(Journal* j, int waits, pid_t* holder);

// A journal with this run as its owner, and its slot: the screen file's own
// unless another live program has it (a band of another run or a change to
// the whole picture is waited for, a moment; the shown marks of another run
// are not), else the side journal likewise; one with a free entry. Null
// when neither can be had.
Journal* own_journal(int* slot);

// Takes off every mark the journal holds, as they stand at this instant:
// the entry that was being changed first (the cursor is its), then the marks
// shown, the latest first. The journal (in `slot`) must be this process's;
// `owner` is the run whose side file the square is in. With leave_files the
// side file is read but not removed (the planes are a copy, the run goes on).
int take_off_entries(Journal* j, int slot, uint64_t owner, bool leave_files = false);

// Marks of this run that the journal could not take (it was full, or another
// live run had it): drawn all the same, and remembered here to be taken off.
// False, and nothing drawn, when there is no room left to remember it.
bool draw_loose(const Mark& m);
// Whether m is a loose mark of this run; it leaves the list.
bool take_loose(const Mark& m);
// Takes every loose mark off; the number taken off.
int take_all_loose();

// The square this run covers, and where its dots are kept in memory (the
// side file holds the same when there is one). Restoring it from here is
// what every end of the run does, journaled or not.
void remember_own_square(const Mark& square, const uint8_t* dots, bool journaled, int slot);
// Puts the square back from memory when it is this run's square; it is then
// forgotten, unless only a copy of the planes is being made (`keep`). False
// when it is not.
bool restore_own_square(const Mark& square, bool keep = false);
// The square this run covers, when the journal does not hold it.
bool own_square_unjournaled(Mark* square);
// Whether this run covers a square now, or shows loose marks.
bool own_square_shown();
int loose_marks();

}  // namespace marks_store
