// The journal of temporary marks: the XOR figures (and the one saved square)
// that a run shows only while a tool runs. It lives in the screen file's
// register block (marks/journal_store.h), so that whoever maps the file next,
// zuteku or zuteku-screen, can take off the marks of a run that ended without
// taking them off itself (killed, or lost its machine).
//
// Every write is ordered: an entry is complete before its state says it is
// there, the cursor of each flip is written before the flip, and an entry is
// emptied only when its mark is off. So the journal says at every instant
// exactly which flips are on the screen, and the next run undoes them: a
// figure being drawn is completed and taken off, one being taken off is
// finished, a band is run to its end. A kill during that recovery leaves a
// journal that the run after finishes the same way.
//
// Marks are put on through a handle (marks/handle.h), which takes its mark
// off when it goes; the journal is the one list of what is on the screen,
// and takes whatever is left off at the end of the run.
//
// No machine is needed: the figures are drawn on the current drawing target
// (pc98/screen_file/vram.h) with the program's own figure code.
#pragma once

#include <sys/types.h>

#include "marks/mark.h"

// A rubber band: the figure drawn and at once drawn again, so that the
// picture between two polls never holds it.
void mark_flash(const Mark& m);

// The marks of a run that has ended, taken off: call before drawing on a
// freshly mapped screen. Returns the number of marks taken off.
int recover_marks();

// For reading the picture while the runs that show marks on it go on:
// copies the screen file's bytes at `file` (kScreenFileBytes, a mapping other
// processes write) into `copy` at a moment when no flip is being made, makes
// the copy the drawing target (its flips into `flips`), and takes off the
// copy alone the marks its journals name (of any run, live or not; the side
// journal of the screen file marks_attach named is copied with it). Side
// files are read, never changed. Returns the number of marks taken off.
int copy_without_marks(const uint8_t* file, uint8_t* copy, uint8_t* flips);

// Whether any run's journal (this one's too) names a mark on the screen
// now, or this run shows one unjournaled: when not, the planes are the
// picture as they are.
bool marks_on_screen_now();

// Takes off every mark of this run that the journal holds, at any instant:
// the last step of a run's end. Also what the mark operations do when they
// are called while a figure is being drawn (from the end of a run that
// stopped inside one): the run must not go on drawing after that.
// Allocates nothing.
int take_own_marks_off();

// The process id of a live run other than this one whose marks are shown
// now (a band that is only being flashed does not count), or 0.
pid_t marks_shown_by_other();

// Whether marks of this run are shown now (a change made by this process to
// the whole picture would be undone wrong when they come off).
bool own_marks_shown();

// For a change to the whole picture by another program: takes the journal
// for this process, so that no run starts a mark during the change. Waits
// while a band is flashed. False when the marks of a live run are shown:
// nothing is taken and `holder` is that run's process id.
bool claim_marks_for_change(pid_t& holder);
void release_marks_claim();

// How many bands this run has flashed: a number that moves between two
// polls while a band follows the pointer.
uint64_t bands_flashed();

// A whole picture in place of the one shown, under the marks this run shows
// (undo and redo in the running program): `planes` (kPlanesBytes, a picture
// without marks) gets this run's marks drawn on it and is then written over
// the drawing target's planes, while the journals are held so that no other
// run starts a mark meanwhile. Refused, with nothing written, when another
// live run shows marks, or when a mark of this run's is anything but a grid
// shown whole (a band, a frame, the panel: a change is under way then).
enum class PictureSwap { done, marks_of_other_run, change_under_way };
PictureSwap put_picture_under_marks(const uint8_t* planes);
// What put_picture_under_marks would answer now, nothing done: `done` when
// a picture may go under the marks.
PictureSwap picture_can_go_under_marks();

// The operations behind the handles (marks/handle.h), for them alone.
namespace marks_detail {
// Draws the figure by XOR under the journal. When the journal cannot take it
// (another live run's marks are in it, or it is full), the figure is drawn
// all the same, unjournaled. False when it is not on the screen at all.
bool mark_on(const Mark& m);
// Takes off the mark drawn by mark_on with the same figure; nothing when it
// is not on (taken off already by the end of the run).
void mark_off(const Mark& m);
// The mark stays on the picture for good: it leaves the journal.
void mark_keep(const Mark& m);
// The square of side `side` at (px, py) is about to be drawn over; dots holds
// what it showed, in the layout of marks/square_file.h, and must stay there
// until square_off. With a screen file they are kept in the side file too.
void square_on(int16_t px, int16_t py, int16_t side, const uint8_t* dots);
// Puts the square back from dots; nothing when it is back already.
void square_off(int16_t px, int16_t py, int16_t side);
}  // namespace marks_detail
