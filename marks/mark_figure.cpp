// Each kind of mark as the figure it flips.
#include "marks/mark.h"

#include "raster/figures.h"
#include "raster/grid_figure.h"

// The same mark must give the same flips in the same order on each call, because tracked_flip
// resumes a cut-short figure by counting flips up to the cursor's number.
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
    // Drawing again cannot undo a square; restore_own_square puts its saved dots back instead.
    case MarkKind::square:
    case MarkKind::none: break;
  }
}
