// Free-hand curve and straight line.
#include <string>

#include "pc98/conio.h"
#include "ui/figure_loop.h"
#include "raster/figures.h"
#include "screen/mouse.h"
#include "screen/picture_change.h"
#include "tools/tools.h"
#include "ui/tool_steps.h"

namespace {

void poll(MouseState& m) { mouse_read(&m.x, &m.y, &m.left, &m.right); }

}  // namespace

// A stroke starts only with a fresh press: a left button still held from the
// menu is waited out first. While the button is down every poll is joined to
// the one before by a line, so a fast movement leaves no gaps. The right
// button ends the tool at an idle poll or at the poll that ends a stroke; in
// the middle of a stroke it is not looked at.
void tool_freehand() {
  tool_entry_steps();
  MouseState m;

  // Entry wait: the position is not used.
  do {
    poll(m);
    if (m.left && m.right) {
      tool_exit_steps();
      return;
    }
  } while (m.left);

  for (;;) {
    // Idle: the polled position is where a stroke would start.
    MouseState prev;
    poll(prev);
    if (!prev.left) {
      if (prev.right) break;
      continue;
    }
    // Stroke. The poll that finds the button up still draws its piece, so
    // the curve ends where the button was released.
    PictureChange change;
    const std::string start = std::to_string(prev.x) + "," + std::to_string(prev.y);
    do {
      poll(m);
      if (m.x == prev.x && m.y == prev.y) {
        set_pixel(prev.x, prev.y, kInkColour);
      } else {
        line_set(prev.x, prev.y, m.x, m.y, kInkColour);
      }
      gotoxy(70, 1);
      cprintf("(%3d,%3d)\n", prev.x, prev.y);  // the start of the piece just drawn
      prev.x = m.x;
      prev.y = m.y;
    } while (m.left);
    change.finish("free-hand stroke from " + start);
    if (m.right) break;
  }
  tool_exit_steps();
}

// Lines exactly as clicked: the end points are not exchanged.
void tool_line() {
  tool_entry_steps();
  figure_loop([](int16_t x1, int16_t y1, int16_t x2, int16_t y2) { return line_mark(x1, y1, x2, y2, kBandColour); },
              [](int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
                PictureChange change;
                line_set(x1, y1, x2, y2, kInkColour);
                change.finish("line " + std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) +
                              "," + std::to_string(y2));
              });
  tool_exit_steps();
}
