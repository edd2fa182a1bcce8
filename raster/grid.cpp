// The grid overlay switched on and off. While it is on, the journal of
// temporary marks holds it and a cleanup step takes it off when the run ends.
#include "raster/grid.h"

#include "raster/marks_journal.h"
#include "screen/cleanup.h"

namespace {

// The grid drawn last and whether it is on the screen now: drawing the same
// grid again takes it off.
bool g_on_screen = false;
int16_t g_spacing = 0;
ColourIndex g_colour = 0;

void take_grid_off() {
  if (g_on_screen) draw_grid(g_spacing, g_colour);
}

}  // namespace

void draw_grid(int16_t spacing, ColourIndex colour) {
  if (spacing < 1) return;
  if (g_on_screen && spacing == g_spacing && colour == g_colour) {
    g_on_screen = false;
    cleanup_pop(take_grid_off);
    mark_off(grid_mark(spacing, colour));
  } else {
    // The mark goes on before its cleanup step and comes off after the step
    // has gone: an end of the run in between finds it in the journal.
    mark_on(grid_mark(spacing, colour));
    g_on_screen = true;
    g_spacing = spacing;
    g_colour = colour;
    cleanup_push(take_grid_off);
  }
}
