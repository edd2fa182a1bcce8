// The graph submenu.
#include "app/menus.h"
#include "ui/menu_loop.h"
#include "graph/graph.h"
#include "screen/console.h"

namespace {

const char kTitle[] = "\x81\x73\x83\x4f\x83\x89\x83\x74\x95\x60\x89\xe6\x81\x74";  // 《グラフ描画》
const char* const kItems[] = {
    "1  ...\x90\xdc\x82\xea\x90\xfc\x83\x4f\x83\x89\x83\x74\x95\x60\x89\xe6",  // 1  ...折れ線グラフ描画
    "2  ...\x91\x8a\x8a\xd6\x90\x7d\x95\x60\x89\xe6",  // 2  ...相関図描画
    "3  ...\x82\x6c\x82\x72\x81\x7c\x82\x63\x82\x6e\x82\x72",  // 3  ...ＭＳ－ＤＯＳ
    "ESC...\x83\x81\x83\x6a\x83\x85\x81\x5b\x82\xd6",  // ESC...メニューへ
    nullptr,
};

}  // namespace

void graph_menu() {
  run_menu({kTitle, kItems, 1, "graph menu"}, true, [](int entry) {
    switch (entry) {
      case 1: graph_line(); break;
      case 2: graph_scatter(); break;
      case 3: dos_shell(); break;
      default: break;
    }
  });
}
