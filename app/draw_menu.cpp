// The drawing and editing submenu. It keeps track of the grid overlay while
// it is open and takes the grid off the screen when it is left.
#include "app/menus.h"
#include "texts/texts.h"
#include "ui/menu_loop.h"
#include "ui/settings.h"
#include "pc98/conio.h"
#include "raster/grid.h"
#include "screen/console.h"
#include "tools/tools.h"

namespace {

const char* const kItems[] = {
    texts::kDrawFreehand,
    texts::kDrawLine,
    texts::kDrawBoxFrame,
    texts::kDrawBoxFill,
    texts::kDrawCircle,
    texts::kDrawMagnifier,
    texts::kDrawBoxErase,
    texts::kDrawGrid,
    texts::kItemBackToMenu,
    nullptr,
};

}  // namespace

void draw_menu() {
  bool grid_shown = false;  // the grid is drawn by XOR: drawing it again removes it
  run_menu({texts::kDrawTitle, kItems, 1, "drawing menu"}, true, [&grid_shown](int entry) {
    // The tool's name on the window's status line while it runs.
    static const char* const kToolNames[] = {"", "free-hand curve", "straight line", "box frame", "filled box",
                                             "circle", "magnifier", "box erase"};
    if (entry >= 1 && entry <= 7) status_activity(kToolNames[entry]);
    switch (entry) {
      case 1: tool_freehand(); break;
      case 2: tool_line(); break;
      case 3: tool_box_frame(); break;
      case 4: grid_shown = tool_box_fill(grid_shown); break;
      case 5: tool_circle(); break;
      case 6: grid_shown = tool_magnifier(grid_shown); break;
      case 7: grid_shown = tool_box_erase(grid_shown); break;
      case 8:
        draw_grid(settings.grid_spacing, kGridColour);
        grid_shown = !grid_shown;
        break;
      default: break;
    }
  });
  if (grid_shown) draw_grid(settings.grid_spacing, kGridColour);
}
