// The drawing and editing submenu. It owns the grid overlay while it is open,
// and the grid goes off the screen when it is left.
#include "app/menus.h"
#include "texts/texts.h"
#include "ui/menu_loop.h"
#include "ui/settings.h"
#include "pc98/conio.h"
#include "pc98/status.h"
#include "screen/grid.h"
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
  Grid grid;  // shown while the menu is open; off when it is left
  run_menu({texts::kDrawTitle, kItems, 1, "drawing menu"}, true, [&grid](int entry) {
    // The tool's name on the window's status line while it runs.
    static const char* const kToolNames[] = {"", "free-hand curve", "straight line", "box frame", "filled box",
                                             "circle", "magnifier", "box erase"};
    if (entry >= 1 && entry <= 7) status_activity(kToolNames[entry]);
    switch (entry) {
      case 1: tool_freehand(); break;
      case 2: tool_line(); break;
      case 3: tool_box_frame(); break;
      case 4: tool_box_fill(grid); break;
      case 5: tool_circle(); break;
      case 6: tool_magnifier(grid); break;
      case 7: tool_box_erase(grid); break;
      case 8: grid.toggle(settings.grid_spacing); break;
      default: break;
    }
  });
}
