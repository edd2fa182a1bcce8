// The image processing submenu: the two outline filters.
#include "app/menu.h"
#include "app/menu_loop.h"
#include "imageproc/outline.h"
#include "screen/console.h"

namespace {

const char kTitle[] = "\x81\x73\x89\xe6\x91\x9c\x8f\x88\x97\x9d\x81\x74";  // 《画像処理》
const char* const kItems[] = {
    "1  ...\x89\xa1\x95\xfb\x8c\xfc",  // 1  ...横方向
    "2  ...\x8f\x63\x95\xfb\x8c\xfc",  // 2  ...縦方向
    "ESC...\x83\x81\x83\x6a\x83\x85\x81\x5b\x82\xd6",  // ESC...メニューへ
    nullptr,
};

}  // namespace

void imageproc_menu() {
  for (;;) {
    clear_text();
    bool esc = false;
    const int key = menu_read_key(kTitle, kItems, 1, &esc);
    switch (menu_entry_number(key)) {
      case 1: outline_horizontal(); break;
      case 2: outline_vertical(); break;
      default: break;
    }
    if (menu_leaves(key, esc)) break;
  }
}
