// The graph submenu.
#include "app/menus.h"
#include "texts/texts.h"
#include "ui/menu_loop.h"
#include "graph/graph.h"
#include "screen/console.h"

namespace {

// The order fixes the numbers used in graph_menu: the first item is entry 1. A null pointer closes
// the list, as no count is passed along.
const char* const kItems[] = {
    texts::kGraphLine,
    texts::kGraphScatter,
    texts::kGraphDos,
    texts::kItemBackToMenu,
    nullptr,
};

}  // namespace

// Entry 4, the way back, has no case and does no work here. The shell is the same dos_shell that
// the main menu offers as entry 8.
void graph_menu() {
  run_menu({texts::kGraphTitle, kItems, 1, "graph menu"}, true, [](int entry) {
    switch (entry) {
      case 1: graph_line(); break;
      case 2: graph_scatter(); break;
      case 3: dos_shell(); break;
      default: break;
    }
  });
}
