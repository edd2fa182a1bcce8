// The main menu: every road of the program starts here.
#include "app/menus.h"
#include "ui/menu_loop.h"
#include "screen/console.h"
#include "sprite/capture.h"

namespace {

const char kTitle[] = "\x81\x79\x83\x81\x83\x6a\x83\x85\x81\x5b\x81\x7a";  // 【メニュー】
const char* const kItems[] = {
    "1  ...\x90\x7d==>\x83\x66\x81\x5b\x83\x5e \x8d\xec\x90\xac",  // 1  ...図==>データ 作成
    "2  ...\x83\x66\x81\x5b\x83\x5e==>\x90\x7d \x95\x9c\x8c\xb3",  // 2  ...データ==>図 復元
    "3  ...\x90\x7d\x8c\x60\x95\x60\x89\xe6\x81\x45\x95\xd2\x8f\x57",  // 3  ...図形描画・編集
    "4  ...\x89\xe6\x91\x9c\x8f\x88\x97\x9d",  // 4  ...画像処理
    "5  ...\x83\x4f\x83\x89\x83\x74\x95\x60\x89\xe6",  // 5  ...グラフ描画
    "6  ...\x91\x53\x90\x7d\x8c\x60\x8f\xc1\x8b\x8e",  // 6  ...全図形消去
    "7  ...\x95\xcf\x8d\x58\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93",  // 7  ...変更オプション
    "8  ...\x82\x6c\x82\x72\x81\x7c\x82\x63\x82\x6e\x82\x72",  // 8  ...ＭＳ－ＤＯＳ
    "ESC...\x8f\x49\x97\xb9",  // ESC...終了
    nullptr,
};

}  // namespace

void main_menu() {
  clear_text();
  run_menu({kTitle, kItems, 0, "main menu"}, false, [](int entry) {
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
