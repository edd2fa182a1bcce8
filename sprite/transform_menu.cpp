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
const char kTitle[] = "\x81\x73\x90\x7d==>\x83\x66\x81\x5b\x83\x5e \x8d\xec\x90\xac\x81\x74";

const char* const kItems[] = {
    // 1  ...そのまま
    "1  ...\x82\xbb\x82\xcc\x82\xdc\x82\xdc",
    // 2  ...白黒反転
    "2  ...\x94\x92\x8d\x95\x94\xbd\x93\x5d",
    // 3  ...左右反転
    "3  ...\x8d\xb6\x89\x45\x94\xbd\x93\x5d",
    // 4  ...上下反転
    "4  ...\x8f\xe3\x89\xba\x94\xbd\x93\x5d",
    // 5  ...時計回り９０゜回転
    "5  ...\x8e\x9e\x8c\x76\x89\xf1\x82\xe8\x82\x58\x82\x4f\x81\x4b\x89\xf1\x93\x5d",
    // 6  ...反時計回り９０゜回転
    "6  ...\x94\xbd\x8e\x9e\x8c\x76\x89\xf1\x82\xe8\x82\x58\x82\x4f\x81\x4b\x89\xf1\x93\x5d",
    // 7  ...箱形消去
    "7  ...\x94\xa0\x8c\x60\x8f\xc1\x8b\x8e",
    // ESC...取消し
    "ESC...\x8e\xe6\x8f\xc1\x82\xb5",
    nullptr,
};

}  // namespace

void transform_menu(MarkHandle& frame, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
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
    case 7: erase_region(frame, x1, y1, x2, y2); break;
    default: clear_text(); break;  // ESC, Q and every other key cancel
  }
}
