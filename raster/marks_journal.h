// The journal of temporary marks: the XOR figures (and the one saved square)
// that a run shows only while a tool runs. It lives in the screen file's
// register block, so that whoever maps the file next, zuteku or
// zuteku-screen, can take off the marks of a run that ended without taking
// them off itself (killed, or lost its machine).
//
// Layout, bytes 64..127 of the register block (all numbers little-endian):
//   64   8  owner: process id (bits 0..21) and its start time in clock ticks
//            after boot (bits 22..63), of the run whose marks these are; 0 none
//   72   8  cursor: the flip in progress (bit 63 set while one is recorded,
//            bits 32..62 its number in the figure, bits 0..31 the four plane
//            bytes at its place just before it)
//   80  44  four entries of 11 bytes: state (0 empty, 1 being drawn, 2 shown,
//            3 being taken off, 4 a band: drawn and at once drawn again),
//            kind, colour, then four 16-bit numbers (the figure's points)
//   124  4  "MRK1" once a run of this program has used the journal: bytes
//            there without it are never replayed, and cleared when a run
//            next shows a mark
//
// Every write is ordered: an entry is complete before its state says it is
// there, the cursor of each flip is written before the flip, and an entry is
// emptied only when its mark is off. So the journal says at every instant
// exactly which flips are on the screen, and the next run undoes them: a
// figure being drawn is completed and taken off, one being taken off is
// finished, a band is run to its end. A kill during that recovery leaves a
// journal that the run after finishes the same way.
//
// No machine is needed: the figures are drawn on the current drawing target
// (pc98/vram.h) with the program's own figure code.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "screen/graphics.h"

enum class MarkKind : uint8_t {
  none = 0,
  line = 1,    // (a, b)-(c, d)
  rect = 2,    // the outline with corners (a, b) and (c, d)
  circle = 3,  // centre (a, b), radius c
  grid = 4,    // the grid overlay at spacing a
  corner = 5,  // the reader's placement box: right edge x = a, bottom edge y = b
  square = 6,  // a square of side c at (a, b), saved in the side file
};

struct Mark {
  MarkKind kind = MarkKind::none;
  ColourIndex colour = 0;
  int16_t a = 0, b = 0, c = 0, d = 0;
  bool operator==(const Mark&) const = default;
};

inline Mark line_mark(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ColourIndex colour) {
  return {MarkKind::line, colour, x1, y1, x2, y2};
}
inline Mark rect_mark(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ColourIndex colour) {
  return {MarkKind::rect, colour, x1, y1, x2, y2};
}
inline Mark circle_mark(int16_t cx, int16_t cy, int16_t r, ColourIndex colour) {
  return {MarkKind::circle, colour, cx, cy, r, 0};
}
inline Mark grid_mark(int16_t spacing, ColourIndex colour) { return {MarkKind::grid, colour, spacing, 0, 0, 0}; }
inline Mark corner_mark(int16_t right, int16_t bottom, ColourIndex colour) {
  return {MarkKind::corner, colour, right, bottom, 0, 0};
}

// The mark's XOR figure, drawn once, unjournaled (nothing for a square).
void draw_mark_figure(const Mark& m);

// This run's marks. Each draws the figure by XOR under the journal. When the
// journal cannot take it (another live run's marks are in it, or it is
// full), the figure is drawn all the same, unjournaled.
void mark_on(const Mark& m);
// Takes off the mark drawn by mark_on with the same figure; nothing when it
// is not on (taken off already), so that an end of the run that comes in
// between a tool's steps never draws a mark back.
void mark_off(const Mark& m);
// The mark drawn by mark_on stays on the picture for good (a chart's frame
// once the chart is asked for): it leaves the journal, and nothing is drawn.
void mark_keep(const Mark& m);
// A rubber band: the figure drawn and at once drawn again, so that the
// picture between two polls never holds it.
void mark_flash(const Mark& m);

// The square of side `side` at (px, py) is about to be drawn over; dots holds
// what it showed, the byte of dot (x, y) at (x - px) * side + (y - py)
// (non-zero: the dot was set). They are written to the side file beside the
// screen file before the journal names the square, so a run that dies with
// the square covered gets it back. Without a screen file nothing is kept.
void square_on(int16_t px, int16_t py, int16_t side, const uint8_t* dots);
// The square has been restored.
void square_off(int16_t px, int16_t py, int16_t side);
// Puts the square back: each dot 15 where it was set, else 0.
void restore_square(int16_t px, int16_t py, int16_t side, const uint8_t* dots);

// The screen file the journal is in (for the side file), "" without one.
void marks_attach(const std::string& screen_path);
std::string square_file_path(const std::string& screen_path);

// The marks of a run that has ended, taken off: call before drawing on a
// freshly mapped screen. Returns the number of marks taken off.
int recover_marks();

// Takes off every mark of this run that the journal holds, at any instant:
// the last step of a run's end, after its cleanup steps. Also what mark_on,
// mark_off, mark_flash and square_off do when they are called while a
// figure is being drawn (from the end of a run that stopped inside one):
// the run must not go on drawing after that. Allocates nothing.
int take_own_marks_off();

// The process id of a live run other than this one whose marks are shown
// now (a band that is only being flashed does not count), or 0.
pid_t marks_shown_by_other();

// For a change to the whole picture by another program: takes the journal
// for this process, so that no run starts a mark during the change. Waits
// while a band is flashed. Returns 0 when taken; else the process id of the
// live run whose marks are shown, and nothing is taken.
pid_t claim_marks_for_change();
void release_marks_claim();

// Whether the owner word names a process that is running now (the same
// process id and the same start time).
bool mark_owner_alive(uint64_t owner);
uint64_t this_mark_owner();
