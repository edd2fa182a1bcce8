// Box frame, filled box, circle and box erase: the figure loop with a
// rectangle or a circle as the rubber band.
#include <cmath>
#include <cstdint>
#include <string>

#include "pc98/conio.h"
#include "pc98/status.h"
#include "ui/figure_loop.h"
#include "raster/figures.h"
#include "screen/grid.h"
#include "screen/picture_change.h"
#include "tools/tools.h"
#include "ui/settings.h"
#include "ui/tool_steps.h"

namespace {

// " 10,10-80,40": a figure's two points, for the history.
std::string corners_text(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return " " + std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," + std::to_string(y2);
}

Mark box_band(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { return rect_mark(x1, y1, x2, y2, kBandColour); }

// Every dot of the box, its outline included, written with colour. Writing
// every dot would leave holes in the XOR grid, so a grid still on the screen
// is taken off first, from the whole screen, and stays off.
void box_tool(Grid& grid, ColourIndex colour, const char* name) {
  tool_entry_steps();
  figure_loop(box_band, [&grid, colour, name](int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    PictureChange change;
    grid.hide();
    order_corners(x1, y1, x2, y2);
    rect_fill(x1, y1, x2, y2, colour);
    change.finish(name + corners_text(x1, y1, x2, y2));
  });
  tool_exit_steps();
}

// The radius of the circle through (x2, y2) around (x1, y1): the square root
// of the squared distance, truncated toward zero.
int32_t radius(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const int32_t dx = int32_t{x2} - x1;
  const int32_t dy = int32_t{y2} - y1;
  const int32_t s = dx * dx + dy * dy;
  return static_cast<int32_t>(std::sqrt(static_cast<double>(s)));
}

}  // namespace

void tool_box_frame() {
  tool_entry_steps();
  figure_loop(box_band, [](int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    PictureChange change;
    order_corners(x1, y1, x2, y2);
    rect_set(x1, y1, x2, y2, kInkColour);
    change.finish("box" + corners_text(x1, y1, x2, y2));
  });
  tool_exit_steps();
}

void tool_box_fill(Grid& grid) { box_tool(grid, kInkColour, "filled box"); }

void tool_box_erase(Grid& grid) { box_tool(grid, kEraseColour, "erased box"); }

// The radius is taken only while the band follows the pointer: the finished
// circle has the radius of the poll that saw the second press, wherever the
// pointer is when the button comes up again.
void tool_circle() {
  tool_entry_steps();
  int32_t r = 0;
  figure_loop(
      [&r](int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
        r = radius(x1, y1, x2, y2);
        gotoxy(66, 2);
        cprintf("Radius = %3ld\n", static_cast<long>(r));
        status_radius(static_cast<int>(r));
        return circle_mark(x1, y1, static_cast<int16_t>(r), kBandColour);
      },
      [&r](int16_t x1, int16_t y1, int16_t, int16_t) {
        PictureChange change;
        circle_set(x1, y1, static_cast<int16_t>(r), kInkColour);
        change.finish("circle at " + std::to_string(x1) + "," + std::to_string(y1) + " r " + std::to_string(r));
      });
  tool_exit_steps();
}
