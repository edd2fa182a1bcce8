/*
 * Ties the journal to the screen file, then recovers old marks, then hooks the run's end.
 */
#include "screen/marks_on_screen.h"

#include "marks/journal.h"
#include "marks/square_file.h"
#include "pc98/services.h"

void take_off_marks_left_behind() {
  marks_attach(pc98::gvram_file_path());
  recover_marks();
  pc98::set_end_hook([] { take_own_marks_off(); });
}
