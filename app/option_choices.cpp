// The option choices. Each draws its menu in the option style, reads one key
// (the ESC key state is not looked at) and changes one setting, or nothing
// for a key without an item.
#include "app/option_choices.h"
#include "texts/texts.h"

#include <cstdio>

#include "app/cursor_shapes.h"
#include "ui/menu.h"
#include "app/setting_choices.h"
#include "ui/settings.h"
#include "pc98/conio.h"
#include "pc98/status.h"
#include "screen/console.h"

namespace {

constexpr int16_t kOptionStyle = 2;

// The entry number (1..9) of the key pressed in a choice's menu, 0 for none.
// `what` names the choice in the window's title.
int choice_entry(const char* what, const char* title, const char* const* items) {
  status_activity(what);
  clear_text();
  menu_box(settings.menu_col, settings.menu_row, title, items, kOptionStyle);
  std::fflush(stdout);
  return menu_entry_number(getch());
}

const char* const kShapeItems[] = {
    texts::kShapeQuestionMark,
    texts::kShapeLizard,
    texts::kShapeFrog,
    texts::kShapeFinger,
    texts::kShapeFoot,
    texts::kShapePerson,
    texts::kShapeRunner,
    texts::kShapeMonster,
    texts::kShapeGirl,
    nullptr,
};

const char* const kColourItems[] = {
    texts::kColourBlue,
    texts::kColourRed,
    texts::kColourGreen,
    nullptr,
};

const char* const kGridItems[] = {
    texts::kGrid10,
    texts::kGrid20,
    texts::kGrid40,
    nullptr,
};

// A picture of the screen with the four menu positions numbered, drawn with
// the ruled-line pieces.
const char* const kPositionItems[] = {
    texts::kPositionHow,
    texts::kPositionTop,
    texts::kPositionUpper,
    texts::kPositionMiddle,
    texts::kPositionLower,
    texts::kPositionBottom,
    nullptr,
};

}  // namespace

void choose_cursor_shape() {
  const int entry = choice_entry("cursor shape", texts::kShapeTitle, kShapeItems);
  if (entry >= 1 && entry <= 9) set_cursor_shape(static_cast<int16_t>(entry - 1));
}

void choose_cursor_colour() {
  const int entry = choice_entry("cursor colour", texts::kColourTitle, kColourItems);
  if (entry >= 1 && entry <= 3) set_cursor_colour(static_cast<int16_t>(entry - 1));
}

void choose_grid_spacing() {
  set_grid_choice(choice_entry("grid spacing", texts::kGridTitle, kGridItems));
}

void choose_menu_position() {
  set_menu_position(choice_entry("menu position", texts::kPositionTitle, kPositionItems));
}
