// The submenu of the road from sprite data back to a figure.
#include "app/menus.h"
#include "texts/texts.h"
#include "ui/menu_loop.h"
#include "screen/console.h"
#include "sprite/reader.h"

namespace {

const char* const kItems[] = {
    texts::kRestoreDataToFigure,
    texts::kRestoreDos,
    texts::kItemBackToMenu,
    nullptr,
};

}  // namespace

void restore_menu() {
  run_menu({texts::kRestoreTitle, kItems, 1, "data to figure menu"}, true, [](int entry) {
    switch (entry) {
      case 1: data_to_figure(); break;
      case 2: dos_shell(); break;
      default: break;
    }
  });
}
