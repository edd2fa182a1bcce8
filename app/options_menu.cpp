// The options menu. The mouse cursor is shown in its current colour and shape
// for as long as the menu is open, and installed again after every key, so
// that a change shows at once.
#include "app/menus.h"
#include "texts/texts.h"
#include "ui/menu_loop.h"
#include "app/option_choices.h"
#include "ui/settings.h"
#include "screen/console.h"
#include "screen/mouse.h"

namespace {

const char* const kItems[] = {
    texts::kOptionsCursorShape,
    texts::kOptionsCursorColour,
    texts::kOptionsGridSpacing,
    texts::kOptionsMenuPosition,
    texts::kItemBackToMenu,
    nullptr,
};

void refresh_mouse_cursor() {
  mouse_set_colour(settings.cursor_colour);
  mouse_set_shape(settings.cursor_shape);
  mouse_show(true);
}

}  // namespace

void options_menu() {
  refresh_mouse_cursor();
  run_menu({texts::kOptionsTitle, kItems, 1, "options menu"}, true, [](int entry) {
    switch (entry) {
      case 1: choose_cursor_shape(); break;
      case 2: choose_cursor_colour(); break;
      case 3: choose_grid_spacing(); break;
      case 4: choose_menu_position(); break;
      default: break;
    }
    refresh_mouse_cursor();  // after every key, with an entry or not
  });
  mouse_show(false);
}
