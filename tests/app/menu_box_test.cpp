// The menu box: frame pieces, widths counted in Shift-JIS bytes, the title's
// place in the top edge, the style colours and the shadow.
#include <gtest/gtest.h>

#include "app/menus.h"
#include "ui/menu.h"
#include "ui/settings.h"
#include "app_test_util.h"

namespace {

using app_test::cell;
using app_test::code_of;
using app_test::reverse;
using pc98::CellKind;

constexpr uint8_t kBlue = 1, kMagenta = 3, kGreen = 4, kCyan = 5;
const uint16_t kHorizontal = code_of("\x86\x44");
const uint16_t kTopLeft = code_of("\x86\xb1");
const uint16_t kTopRight = code_of("\x86\xb5");
const uint16_t kBottomLeft = code_of("\x86\xb9");
const uint16_t kBottomRight = code_of("\x86\xbd");
const uint16_t kVertical = code_of("\x86\xa5");

bool is_space(const pc98::Cell& c) { return c.kind == CellKind::single && c.code == ' '; }

// The main menu at the bottom right: its widest item (22 bytes) and nine items
// put the shadow into column 79 and row 25.
TEST(MenuBox, MainMenuAtBottomRightHasItsShadowInColumn79AndRow25) {
  app_test::boot();
  settings.menu_col = 53;
  settings.menu_row = 14;
  EXPECT_THROW(main_menu(), pc98::ScriptUsedUp);  // drawn, then no key

  EXPECT_EQ(cell(53, 14).code, kTopLeft);
  EXPECT_EQ(cell(77, 14).code, kTopRight);  // W + 4 = 26 columns: 53..78
  EXPECT_EQ(cell(79, 14).kind, CellKind::empty);  // the top edge has no shadow
  for (int row = 15; row <= 24; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_TRUE(is_space(cell(79, row)));
    EXPECT_EQ(cell(79, row).attr, reverse(kBlue));
    EXPECT_EQ(cell(80, row).kind, CellKind::empty);
  }
  EXPECT_EQ(cell(53, 24).code, kBottomLeft);
  EXPECT_EQ(cell(77, 24).code, kBottomRight);
  EXPECT_EQ(cell(53, 25).attr & pc98::kAttrReverse, 0);  // the shadow row starts one column in
  for (int col = 54; col <= 79; ++col) {
    EXPECT_TRUE(is_space(cell(col, 25))) << "column " << col;
    EXPECT_EQ(cell(col, 25).attr, reverse(kBlue)) << "column " << col;
  }
  EXPECT_EQ(cell(80, 25).kind, CellKind::empty);
  // Nothing of the box lies left of or above its position.
  EXPECT_EQ(cell(52, 15).kind, CellKind::empty);
  EXPECT_EQ(cell(53, 13).kind, CellKind::empty);
}

TEST(MenuBox, TitleLongerThanTheItemsWidensTheBoxAndPadsTheItems) {
  app_test::boot();
  const char* items[] = {"ab", "c", nullptr};
  menu_box(1, 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", items, 1);  // W = 26
  EXPECT_EQ(cell(1, 1).code, kTopLeft);
  EXPECT_EQ(cell(3, 1).code, 'A');  // no horizontal line: the title fills the edge
  EXPECT_EQ(cell(28, 1).code, 'Z');
  EXPECT_EQ(cell(29, 1).code, kTopRight);
  for (int row : {2, 3}) {
    EXPECT_EQ(cell(1, row).code, kVertical);
    for (int col = row == 2 ? 5 : 4; col <= 28; ++col) {
      EXPECT_TRUE(is_space(cell(col, row))) << col << "," << row;
      EXPECT_EQ(cell(col, row).attr, reverse(kMagenta)) << col << "," << row;
    }
    EXPECT_EQ(cell(29, row).code, kVertical);
    EXPECT_EQ(cell(31, row).attr, reverse(kBlue));
  }
  EXPECT_EQ(cell(3, 2).code, 'a');
  EXPECT_EQ(cell(3, 3).code, 'c');
  EXPECT_EQ(cell(1, 4).code, kBottomLeft);
  for (int col = 3; col <= 28; ++col) EXPECT_EQ(cell(col, 4).code, kHorizontal) << col;
  EXPECT_EQ(cell(29, 4).code, kBottomRight);
  EXPECT_EQ(cell(31, 4).attr, reverse(kBlue));
  for (int col = 2; col <= 31; ++col) EXPECT_EQ(cell(col, 5).attr, reverse(kBlue)) << col;
  EXPECT_EQ(cell(32, 5).kind, CellKind::empty);
}

// The odd horizontal piece goes to the right of the title.
TEST(MenuBox, TitleIsCentredWithTheOddPieceOnTheRight) {
  app_test::boot();
  const char* items[] = {"abcd", nullptr};
  menu_box(5, 3, "T", items, 0);
  EXPECT_EQ(cell(5, 3).code, kTopLeft);
  EXPECT_EQ(cell(7, 3).code, kHorizontal);
  EXPECT_EQ(cell(8, 3).code, 'T');
  EXPECT_EQ(cell(9, 3).code, kHorizontal);
  EXPECT_EQ(cell(10, 3).code, kHorizontal);
  EXPECT_EQ(cell(11, 3).code, kTopRight);
}

// Widths are bytes: a full-width character counts two, a half-width katakana one.
TEST(MenuBox, WidthsAreShiftJisByteCounts) {
  app_test::boot();
  // "ﾄﾞｯﾄ" is 4 bytes, "図形" 4 bytes: with "ab" the widest item has 6 bytes.
  const char* items[] = {"ab\x90\x7d\x8c\x60", "\xc4\xde\xaf\xc4", nullptr};
  menu_box(1, 1, "", items, 2);
  EXPECT_EQ(cell(3, 1).code, kHorizontal);
  EXPECT_EQ(cell(8, 1).code, kHorizontal);
  EXPECT_EQ(cell(9, 1).code, kTopRight);
  EXPECT_EQ(cell(9, 2).code, kVertical);
  EXPECT_EQ(cell(7, 3).code, ' ');  // 4 bytes of katakana, then two spaces
  EXPECT_EQ(cell(8, 3).code, ' ');
  EXPECT_EQ(cell(9, 3).code, kVertical);
  EXPECT_EQ(cell(11, 3).attr, reverse(kBlue));
}

TEST(MenuBox, StyleSelectsTheColourOfTheBox) {
  const struct {
    int16_t style;
    uint8_t colour;
  } cases[] = {{0, kGreen}, {1, kMagenta}, {2, kCyan}};
  for (const auto& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style));
    app_test::boot();
    const char* items[] = {"item", nullptr};
    menu_box(1, 1, "t", items, c.style);
    EXPECT_EQ(cell(1, 1).attr, reverse(c.colour));
    EXPECT_EQ(cell(3, 2).attr, reverse(c.colour));
    EXPECT_EQ(cell(1, 3).attr, reverse(c.colour));
    EXPECT_EQ(cell(9, 2).attr, reverse(kBlue));
    // The attributes are normal again after the box.
    EXPECT_EQ(pc98::Machine::get().console().attribute(), pc98::kAttrNormal);
  }
}

TEST(MenuBox, DrawingClearsWhatTheTextScreenHeld) {
  app_test::boot();
  pc98::Machine::get().console().write("\033[20;70Hleft over");
  const char* items[] = {"x", nullptr};
  menu_box(1, 1, "t", items, 1);
  EXPECT_EQ(cell(70, 20).kind, CellKind::empty);
}

}  // namespace
