// The transform menu: one key chooses how the region is written, or erases it.
#include "sprite/transform_menu.h"

#include <cstdio>

#include "ui/menu.h"
#include "ui/settings.h"
#include "pc98/conio.h"
#include "screen/console.h"
#include "sprite/capture.h"
#include "sprite/writer.h"

namespace {

// 《図==>データ 作成》
const char kTitle[] = "\201s\220}==>\203f\201[\203^ \215\354\220\254\201t";

const char* const kItems[] = {
    // 1  ...そのまま
    "1  ...\202\273\202\314\202\334\202\334",
    // 2  ...白黒反転
    "2  ...\224\222\215\225\224\275\223]",
    // 3  ...左右反転
    "3  ...\215\266\211E\224\275\223]",
    // 4  ...上下反転
    "4  ...\217\343\211\272\224\275\223]",
    // 5  ...時計回り９０゜回転
    "5  ...\216\236\214v\211\361\202\350\202X\202O\201K\211\361\223]",
    // 6  ...反時計回り９０゜回転
    "6  ...\224\275\216\236\214v\211\361\202\350\202X\202O\201K\211\361\223]",
    // 7  ...箱形消去
    "7  ...\224\240\214`\217\301\213\216",
    // ESC...取消し
    "ESC...\216\346\217\301\202\265",
    nullptr,
};

}  // namespace

void transform_menu(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  menu_box(settings.menu_col, settings.menu_row, kTitle, kItems, 1);
  std::fflush(stdout);
  const int key = getch();
  switch (menu_entry_number(key)) {
    case 1: write_sprite(x1, y1, x2, y2, as_is); break;
    case 2: write_sprite(x1, y1, x2, y2, inverted); break;
    case 3: write_sprite(x1, y1, x2, y2, mirrored); break;
    case 4: write_sprite(x1, y1, x2, y2, flipped); break;
    case 5: write_sprite(x1, y1, x2, y2, rotated_cw); break;
    case 6: write_sprite(x1, y1, x2, y2, rotated_ccw); break;
    case 7: erase_region(x1, y1, x2, y2); break;
    default: clear_text(); break;  // ESC, Q and every other key cancel
  }
}
