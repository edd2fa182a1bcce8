// The options menu. The mouse cursor is shown in its current colour and shape
// for as long as the menu is open, and installed again after every key, so
// that a change shows at once.
#include "app/menus.h"
#include "ui/menu_loop.h"
#include "app/option_choices.h"
#include "ui/settings.h"
#include "screen/console.h"
#include "screen/mouse.h"

namespace {

const char kTitle[] = "\x81\x73\x95\xcf\x8d\x58\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x81\x74";  // 《変更オプション》
const char* const kItems[] = {
    "1 ...\x83\x4a\x81\x5b\x83\\\x83\x8b\x8c\x60\x8f\xf3\x95\xcf\x8d\x58",  // 1 ...カーソル形状変更
    "2 ...\x83\x4a\x81\x5b\x83\\\x83\x8b\x90\x46\x95\xcf\x8d\x58",  // 2 ...カーソル色変更
    "3 ...\x95\xfb\x8a\xe1\x95\x9d\x95\xcf\x8d\x58",  // 3 ...方眼幅変更
    "4 ...\x83\x81\x83\x6a\x83\x85\x81\x5b\x88\xca\x92\x75\x95\xcf\x8d\x58",  // 4 ...メニュー位置変更
    "ESC...\x83\x81\x83\x6a\x83\x85\x81\x5b\x82\xd6",  // ESC...メニューへ
    nullptr,
};

void refresh_mouse_cursor() {
  mouse_set_colour(settings.cursor_colour);
  mouse_set_shape(settings.cursor_shape);
  mouse_show(1);
}

}  // namespace

void options_menu() {
  refresh_mouse_cursor();
  run_menu({kTitle, kItems, 1, "options menu"}, true, [](int entry) {
    switch (entry) {
      case 1: choose_cursor_shape(); break;
      case 2: choose_cursor_colour(); break;
      case 3: choose_grid_spacing(); break;
      case 4: choose_menu_position(); break;
      default: break;
    }
    refresh_mouse_cursor();  // after every key, with an entry or not
  });
  mouse_show(0);
}
