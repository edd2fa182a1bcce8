// The submenu of the road from sprite data back to a figure.
#include "app/menus.h"
#include "ui/menu_loop.h"
#include "screen/console.h"
#include "sprite/reader.h"

namespace {

const char kTitle[] = "\x81\x73\x83\x66\x81\x5b\x83\x5e==>\x90\x7d \x95\x9c\x8c\xb3\x81\x74";  // 《データ==>図 復元》
const char* const kItems[] = {
    "1  ...\x83\x66\x81\x5b\x83\x5e ==> \x90\x7d",  // 1  ...データ ==> 図
    "2  ...\x82\x6c\x82\x72\x81\x7c\x82\x63\x82\x6e\x82\x72",  // 2  ...ＭＳ－ＤＯＳ
    "ESC...\x83\x81\x83\x6a\x83\x85\x81\x5b\x82\xd6",  // ESC...メニューへ
    nullptr,
};

}  // namespace

void restore_menu() {
  run_menu({kTitle, kItems, 1, "data to figure menu"}, true, [](int entry) {
    switch (entry) {
      case 1: data_to_figure(); break;
      case 2: dos_shell(); break;
      default: break;
    }
  });
}
