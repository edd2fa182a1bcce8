// The journal of temporary marks tied to the machine's screen file.
#pragma once

// At the start of a run, before anything is drawn: ties the journal of marks
// (marks/journal.h) to the screen file, takes off the marks that an
// earlier run left on it when it ended without taking them off (killed),
// and makes every end of this run take off whatever of its own is left.
void take_off_marks_left_behind();
