// The main menu: every road of the program starts here.
#include "app/menus.h"
#include "texts/texts.h"
#include "ui/menu_loop.h"
#include "screen/console.h"
#include "sprite/capture.h"

namespace {

// Items and cases go together by position: the seventh item, the options, is entry 7 in main_menu.
const char* const kItems[] = {
    texts::kMainFigureToData,
    texts::kMainDataToFigure,
    texts::kMainDrawing,
    texts::kMainImageProcessing,
    texts::kMainGraph,
    texts::kMainClearAll,
    texts::kMainOptions,
    texts::kMainDos,
    texts::kMainQuit,
    nullptr,
};

}  // namespace

// Each entry runs to its end inside the callback, so a submenu returns here when it is left. Once
// run_menu itself returns, the text screen is cleared and main goes on to restore the console and
// end the process.
void main_menu() {
  clear_text();
  run_menu({texts::kMainTitle, kItems, 0, "main menu"}, false, [](int entry) {
    switch (entry) {
      case 1: figure_to_data(); break;
      case 2: restore_menu(); break;
      case 3: draw_menu(); break;
      case 4: imageproc_menu(); break;
      case 5: graph_menu(); break;
      case 6: clear_all_figures(); break;
      case 7: options_menu(); break;
      case 8: dos_shell(); break;
      default: break;  // 9 has no entry here
    }
  });
  clear_text();
}
