// The drawing and editing submenu. It keeps track of the grid overlay while
// it is open and takes the grid off the screen when it is left.
#include "app/menus.h"
#include "ui/menu_loop.h"
#include "ui/settings.h"
#include "pc98/status.h"
#include "raster/grid.h"
#include "screen/console.h"
#include "tools/tools.h"

namespace {

const char kTitle[] = "\x81\x73\x90\x7d\x8c\x60\x95\x60\x89\xe6\x81\x45\x95\xd2\x8f\x57\x81\x74";  // 《図形描画・編集》
const char* const kItems[] = {
    "1  ...\x8e\xa9\x97\x52\x8b\xc8\x90\xfc\x95\x60\x89\xe6",  // 1  ...自由曲線描画
    "2  ...\x92\xbc\x90\xfc\x95\x60\x89\xe6",  // 2  ...直線描画
    "3  ...\x94\xa0\x8c\x5e\x98\x67\x95\x60\x89\xe6",  // 3  ...箱型枠描画
    "4  ...\x94\xa0\x8c\x5e\x93\x68\x82\xe8\x92\xd7\x82\xb5",  // 4  ...箱型塗り潰し
    "5  ...\x89\x7e\x95\x60\x89\xe6",  // 5  ...円描画
    "6  ...\x92\x8e\x82\xdf\x82\xaa\x82\xcb",  // 6  ...虫めがね
    "7  ...\x94\xa0\x8c\x5e\x8f\xc1\x8b\x8e",  // 7  ...箱型消去
    "8  ...\x95\xfb\x8a\xe1\x90\xdd\x92\xe8(\xc4\xb8\xde\xd9)",  // 8  ...方眼設定(ﾄｸﾞﾙ)
    "ESC...\x83\x81\x83\x6a\x83\x85\x81\x5b\x82\xd6",  // ESC...メニューへ
    nullptr,
};

}  // namespace

void draw_menu() {
  int grid_shown = 0;  // the grid is drawn by XOR: drawing it again removes it
  run_menu({kTitle, kItems, 1, "drawing menu"}, true, [&grid_shown](int entry) {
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
        grid_shown = 1 - grid_shown;
        break;
      default: break;
    }
  });
  if (grid_shown == 1) draw_grid(settings.grid_spacing, kGridColour);
}
