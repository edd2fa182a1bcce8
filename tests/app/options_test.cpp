// The options menu and its four choices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cursor_shapes.h"
#include "app/menus.h"
#include "ui/menu.h"
#include "app/option_choices.h"
#include "ui/settings.h"
#include "app_test_util.h"

namespace {

using app_test::cell;
using app_test::code_of;
using app_test::reverse;

// Finds which entry of cursor_shapes the settings hold by comparing the text itself, and counts
// from 1 so that the result matches the key numbers. 0 means the installed shape equals no entry.
int installed_shape() {
  for (int k = 0; k < kCursorShapeCount; ++k) {
    if (std::string(settings.cursor_shape) == cursor_shapes[k]) return k + 1;
  }
  return 0;
}

// Digits and the letter block W E R S D F X C V choose alike: c is the eighth letter and gives
// shape 8. Keys without an entry (ESC, q, 0, ENTER) must keep the shape set beforehand.
TEST(OptionChoices, ShapeChoice) {
  const struct {
    const char* key;
    int shape;
  } cases[] = {{"1", 1}, {"w", 1}, {"E", 2}, {"3", 3}, {"s", 4}, {"5", 5}, {"F", 6}, {"7", 7},
               {"c", 8}, {"9", 9}, {"v", 9}, {"ESC", 2}, {"q", 2}, {"0", 2}, {"ENTER", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    app_test::boot(std::string("key ") + c.key);
    // The argument counts from 0 while installed_shape() counts from 1, so 1 here is the 2 that
    // the last four cases expect.
    set_cursor_shape(1);  // shape 2 before the choice
    choose_cursor_shape();
    EXPECT_EQ(installed_shape(), c.shape);
  }
}

// The stored colour is the entry number less one: key 3 or R stores 2. Keys past the third entry,
// ESC and Q change nothing.
TEST(OptionChoices, ColourChoice) {
  const struct {
    const char* key;
    int colour;
  } cases[] = {{"1", 0}, {"W", 0}, {"2", 1}, {"e", 1}, {"3", 2}, {"R", 2},
               {"4", 1}, {"9", 1}, {"ESC", 1}, {"Q", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // No start colour is set here. The case for R leaves 2 and the next one, key 4, expects 1, so
    // the test relies on boot putting the colour back.
    app_test::boot(std::string("key ") + c.key);
    choose_cursor_colour();
    EXPECT_EQ(settings.cursor_colour, c.colour);
  }
}

// The entries stand for 10, 20 and 40 dots. 4 and s are entry 4 of the letter block, which this
// choice does not have, so they leave the spacing alone.
TEST(OptionChoices, GridSpacingChoice) {
  const struct {
    const char* key;
    int spacing;
  } cases[] = {{"1", 10}, {"w", 10}, {"2", 20}, {"E", 20}, {"3", 40}, {"r", 40},
               {"4", 40}, {"s", 40}, {"ESC", 40}, {"0", 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    app_test::boot(std::string("key ") + c.key);
    settings.grid_spacing = 40;
    choose_grid_spacing();
    EXPECT_EQ(settings.grid_spacing, c.spacing);
  }
}

// Keys 1 to 4 go left to right, then down: columns 1 and 53, rows 1 and 14. The start is the place
// of key 2, and 5, ESC and q must leave both values there.
TEST(OptionChoices, MenuPositionChoice) {
  const struct {
    const char* key;
    int col, row;
  } cases[] = {{"1", 1, 1}, {"W", 1, 1}, {"2", 53, 1}, {"e", 53, 1}, {"3", 1, 14}, {"R", 1, 14},
               {"4", 53, 14}, {"s", 53, 14}, {"5", 53, 1}, {"ESC", 53, 1}, {"q", 53, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    app_test::boot(std::string("key ") + c.key);
    settings.menu_col = 53;
    settings.menu_row = 1;
    choose_menu_position();
    EXPECT_EQ(settings.menu_col, c.col);
    EXPECT_EQ(settings.menu_row, c.row);
  }
}

// The choices are drawn in the option style at the menu position; the
// position picture's lines are 15 columns, within the title's 20.
TEST(OptionChoices, ChoicesAreDrawnInCyanAtTheMenuPosition) {
  const struct {
    void (*choice)();
    const char* title;
    int items;
    int width;  // the widest of title and items, in bytes
    std::vector<std::string> texts;  // the items' texts from the first row on
  } cases[] = {{choose_cursor_shape, "〔カーソル形状変更〕", 9, 20,
                {"1 ...？", "2 ...トカゲ", "3 ...カエル", "4 ...指", "5 ...足", "6 ...人", "7 ...走る人", "8 ...怪獣",
                 "9 ...女の子"}},
               {choose_cursor_colour, "〔カーソル色変更〕", 3, 18, {"1 ...青", "2 ...赤", "3 ...緑"}},
               {choose_grid_spacing, "〔方眼幅変更〕", 3, 14, {"1 ...10 ﾄﾞｯﾄ", "2 ...20 ﾄﾞｯﾄ", "3 ...40 ﾄﾞｯﾄ"}},
               {choose_menu_position, "〔メニュー位置変更〕", 6, 20, {"以下から番号で指定"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    app_test::boot();
    settings.menu_col = 1;
    settings.menu_row = 14;
    // With an empty script the choice draws its box and throws at its first key read, so the box
    // is still on the screen for the checks.
    EXPECT_THROW(c.choice(), pc98::ScriptUsedUp);
    EXPECT_NE(testing_support::text_row(14).find(c.title), std::string::npos);
    EXPECT_EQ(cell(3, 15).attr, reverse(5));
    // The left edge takes columns 1 and 2 and the text starts at 3, so a width of 20 puts the
    // right edge at 23 and 24 and the shadow at 25.
    EXPECT_EQ(cell(c.width + 3, 15).code, code_of("\x86\xa5"));  // right edge after W columns
    EXPECT_EQ(cell(c.width + 5, 15).attr, reverse(1));           // the shadow
    // The title is on row 14 and the items follow it: nine items fill rows 15 to 23 and the bottom
    // edge is on row 24.
    EXPECT_EQ(cell(1, 14 + c.items + 1).code, code_of("\x86\xb9"));
    for (size_t i = 0; i < c.texts.size(); ++i) {
      const std::string row = testing_support::text_row(15 + static_cast<int>(i));
      EXPECT_TRUE(row.starts_with("│" + c.texts[i])) << row;
    }
  }
}

TEST(OptionChoices, PositionPictureShowsTheFourPlaces) {
  app_test::boot();
  EXPECT_THROW(choose_menu_position(), pc98::ScriptUsedUp);
  EXPECT_NE(testing_support::text_row(2).find("以下から番号で指定"), std::string::npos);
  EXPECT_NE(testing_support::text_row(4).find(" 1    2 "), std::string::npos);
  EXPECT_NE(testing_support::text_row(6).find(" 3    4 "), std::string::npos);
  // Row 3: three spaces, the corner, four double-width lines, the corner.
  EXPECT_EQ(cell(6, 3).code, code_of("\x86\xb1"));
  // Each line piece covers two columns and its code is read at the first, hence the step of 2.
  for (int col = 8; col <= 14; col += 2) EXPECT_EQ(cell(col, 3).code, code_of("\x86\xa3")) << col;
  EXPECT_EQ(cell(16, 3).code, code_of("\x86\xb5"));
  EXPECT_EQ(cell(6, 7).code, code_of("\x86\xb9"));
  EXPECT_EQ(cell(16, 7).code, code_of("\x86\xbd"));
}

// The next drawing of the options menu is at the new position.
TEST(OptionsMenu, NewPositionTakesEffectWithTheNextDrawing) {
  // The first 4 opens the position choice, the second picks column 53, row 14. The menu is then
  // drawn again and finds no key.
  app_test::boot("key 4\nkey 4");
  EXPECT_THROW(options_menu(), pc98::ScriptUsedUp);
  EXPECT_EQ(cell(53, 14).code, code_of("\x86\xb1"));
  EXPECT_NE(testing_support::text_row(14).find("《変更オプション》"), std::string::npos);
  // The menu was first drawn at row 1, so an empty row shows that the old box was cleared.
  EXPECT_EQ(testing_support::text_row(1), "");
}

TEST(OptionsMenu, ShowsTheMouseCursorInItsColourAndShapeWhileOpen) {
  app_test::boot();
  EXPECT_THROW(options_menu(), pc98::ScriptUsedUp);  // installed before the first key
  const auto& start = pc98::Machine::get().mouse();
  EXPECT_TRUE(start.shown);
  EXPECT_EQ(start.colour, 1);
  EXPECT_EQ(start.hot_col, 0);
  EXPECT_EQ(start.hot_row, 1);

  // Keys 2 and 1 open the colour and shape choices, and the 3 after each picks the third and
  // second kind of thing: colour 2 and shape 3.
  app_test::boot("key 2\nkey 3\nkey 1\nkey 3");  // green, then the frog
  EXPECT_THROW(options_menu(), pc98::ScriptUsedUp);
  const auto& mouse = pc98::Machine::get().mouse();
  EXPECT_TRUE(mouse.shown);
  EXPECT_EQ(mouse.colour, 2);
  EXPECT_EQ(mouse.hot_col, 0);
  EXPECT_EQ(mouse.hot_row, 9);
}

// Leaving hides the cursor but keeps the choice: key 2, then 1, stores colour 0.
TEST(OptionsMenu, HidesTheMouseCursorWhenLeft) {
  app_test::boot("key 2\nkey 1\nkey q");
  options_menu();
  const auto& mouse = pc98::Machine::get().mouse();
  EXPECT_FALSE(mouse.shown);
  EXPECT_EQ(settings.cursor_colour, 0);
}

// A new spacing and position reach the next menu drawn after leaving.
TEST(OptionsMenu, ChoicesReachTheMainMenu) {
  // 7 opens the options, 4 and 3 move the menu to column 1, row 14, 3 and 3 set the spacing to 40,
  // and q returns to the main menu, which draws itself there and runs out of keys.
  app_test::boot("key 7\nkey 4\nkey 3\nkey 3\nkey 3\nkey q");
  EXPECT_THROW(main_menu(), pc98::ScriptUsedUp);
  EXPECT_EQ(settings.grid_spacing, 40);
  EXPECT_NE(testing_support::text_row(14).find("【メニュー】"), std::string::npos);
  EXPECT_EQ(cell(1, 14).code, code_of("\x86\xb1"));
}

}  // namespace
