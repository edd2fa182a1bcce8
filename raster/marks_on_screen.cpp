/*
 * Undoes an ended run's marks; the path goes first because recovering a square reads it.
 */
#include "raster/marks_on_screen.h"

#include "pc98/services.h"
#include "raster/marks_journal.h"
#include "screen/cleanup.h"

void take_off_marks_left_behind() {
  marks_attach(pc98::gvram_file_path());
  recover_marks();
  cleanup_set_last([] { take_own_marks_off(); });
}
