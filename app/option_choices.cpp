// The option choices. Each draws its menu in the option style, reads one key
// (the ESC key state is not looked at) and changes one setting, or nothing
// for a key without an item.
#include "app/option_choices.h"

#include <cstdio>

#include "app/cursor_shapes.h"
#include "ui/menu.h"
#include "app/setting_choices.h"
#include "ui/settings.h"
#include "pc98/conio.h"
#include "screen/console.h"

namespace {

constexpr int16_t kOptionStyle = 2;

// The entry number (1..9) of the key pressed in a choice's menu, 0 for none.
int choice_entry(const char* title, const char* const* items) {
  clear_text();
  menu_box(settings.menu_col, settings.menu_row, title, items, kOptionStyle);
  std::fflush(stdout);
  return menu_entry_number(getch());
}

const char kShapeTitle[] = "\x81\x6b\x83\x4a\x81\x5b\x83\\\x83\x8b\x8c\x60\x8f\xf3\x95\xcf\x8d\x58\x81\x6c";  // 〔カーソル形状変更〕
const char* const kShapeItems[] = {
    "1 ...\x81\x48",  // 1 ...？
    "2 ...\x83\x67\x83\x4a\x83\x51",  // 2 ...トカゲ
    "3 ...\x83\x4a\x83\x47\x83\x8b",  // 3 ...カエル
    "4 ...\x8e\x77",  // 4 ...指
    "5 ...\x91\xab",  // 5 ...足
    "6 ...\x90\x6c",  // 6 ...人
    "7 ...\x91\x96\x82\xe9\x90\x6c",  // 7 ...走る人
    "8 ...\x89\xf6\x8f\x62",  // 8 ...怪獣
    "9 ...\x8f\x97\x82\xcc\x8e\x71",  // 9 ...女の子
    nullptr,
};

const char kColourTitle[] = "\x81\x6b\x83\x4a\x81\x5b\x83\\\x83\x8b\x90\x46\x95\xcf\x8d\x58\x81\x6c";  // 〔カーソル色変更〕
const char* const kColourItems[] = {
    "1 ...\x90\xc2",  // 1 ...青
    "2 ...\x90\xd4",  // 2 ...赤
    "3 ...\x97\xce",  // 3 ...緑
    nullptr,
};

const char kGridTitle[] = "\x81\x6b\x95\xfb\x8a\xe1\x95\x9d\x95\xcf\x8d\x58\x81\x6c";  // 〔方眼幅変更〕
const char* const kGridItems[] = {
    "1 ...10 \xc4\xde\xaf\xc4",  // 1 ...10 ﾄﾞｯﾄ
    "2 ...20 \xc4\xde\xaf\xc4",  // 2 ...20 ﾄﾞｯﾄ
    "3 ...40 \xc4\xde\xaf\xc4",  // 3 ...40 ﾄﾞｯﾄ
    nullptr,
};

// A picture of the screen with the four menu positions numbered, drawn with
// the ruled-line pieces (0x86 0xA3 is a horizontal line two columns wide).
const char kPositionTitle[] = "\x81\x6b\x83\x81\x83\x6a\x83\x85\x81\x5b\x88\xca\x92\x75\x95\xcf\x8d\x58\x81\x6c";  // 〔メニュー位置変更〕
const char* const kPositionItems[] = {
    "\x88\xc8\x89\xba\x82\xa9\x82\xe7\x94\xd4\x8d\x86\x82\xc5\x8e\x77\x92\xe8",  // 以下から番号で指定
    "   \x86\xb1\x86\xa3\x86\xa3\x86\xa3\x86\xa3\x86\xb5",
    "   \x86\xa5 1    2 \x86\xa5",
    "   \x86\xa5        \x86\xa5",
    "   \x86\xa5 3    4 \x86\xa5",
    "   \x86\xb9\x86\xa3\x86\xa3\x86\xa3\x86\xa3\x86\xbd",
    nullptr,
};

}  // namespace

void choose_cursor_shape() {
  const int entry = choice_entry(kShapeTitle, kShapeItems);
  if (entry >= 1 && entry <= 9) set_cursor_shape(static_cast<int16_t>(entry - 1));
}

void choose_cursor_colour() {
  const int entry = choice_entry(kColourTitle, kColourItems);
  if (entry >= 1 && entry <= 3) set_cursor_colour(static_cast<int16_t>(entry - 1));
}

void choose_grid_spacing() {
  set_grid_choice(choice_entry(kGridTitle, kGridItems));
}

void choose_menu_position() {
  set_menu_position(choice_entry(kPositionTitle, kPositionItems));
}
