// The title screen and the help text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/banner.h"
#include "app_test_util.h"

namespace {

using app_test::cell;
using app_test::reverse;
using pc98::CellKind;

TEST(Help, FifteenLinesOf58BytesWhoseBoxEdgesLineUp) {
  for (int i = 0; i < kHelpLineCount; ++i) {
    EXPECT_EQ(std::strlen(help_lines[i]), static_cast<size_t>(kHelpLineBytes)) << "line " << i + 1;
  }
  EXPECT_EQ(std::string(help_lines[0]), std::string(58, '\''));
  EXPECT_EQ(std::string(help_lines[2]), std::string(58, '\''));
  EXPECT_NE(std::string(help_lines[1]).find("ZUTEKU"), std::string::npos);
  EXPECT_NE(std::string(help_lines[1]).find("1.07"), std::string::npos);
  const std::string rule = "+" + std::string(56, '-') + "+";
  EXPECT_EQ(std::string(help_lines[3]), rule);
  EXPECT_EQ(std::string(help_lines[14]), rule);

  // On the text screen each line ends in column 58; the box lines have their
  // edges in columns 1 and 58.
  app_test::boot();
  for (int i = 0; i < kHelpLineCount; ++i) std::puts(help_lines[i]);
  std::fflush(stdout);
  for (int row = 1; row <= kHelpLineCount; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_NE(cell(58, row).kind, CellKind::empty);
    EXPECT_EQ(cell(59, row).kind, CellKind::empty);
    if (row >= 5 && row <= 14) {
      EXPECT_EQ(cell(1, row).code, '|');
      EXPECT_EQ(cell(58, row).code, '|');
    }
  }
  EXPECT_NE(testing_support::text_row(11).find("カーソル形状変更 (x=1～9)|"), std::string::npos);
  EXPECT_NE(testing_support::text_row(7).find("ｸﾞﾗﾌｨｯｸ画面消去"), std::string::npos);
}

// Eight blocks of 53 x 4, each one column right of and one row below the one
// before and drawn over it; then the title and the request for a key.
TEST(Banner, BlocksOverlapDiagonallyInTheirColoursUnderTheTitle) {
  app_test::boot();
  EXPECT_THROW(show_banner(), pc98::ScriptUsedUp);  // waiting for its key
  const uint8_t colours[8] = {2, 3, 4, 5, 6, 7, 1, 2};  // red magenta green cyan yellow white blue red
  for (int i = 1; i <= 8; ++i) {
    SCOPED_TRACE("block " + std::to_string(i));
    const uint8_t attr = reverse(colours[i - 1]);
    EXPECT_EQ(cell(i, i).attr, attr);        // its top left corner stays visible
    EXPECT_EQ(cell(i + 52, i).attr, attr);   // and so does its top right
    EXPECT_EQ(cell(i, i + 3).attr, attr);    // its left edge down to its fourth row
    EXPECT_EQ(cell(i, i).code, ' ');
  }
  EXPECT_EQ(cell(54, 1).kind, CellKind::empty);  // 53 columns wide
  EXPECT_EQ(cell(1, 5).kind, CellKind::empty);   // 4 rows high
  EXPECT_EQ(cell(60, 11).attr, reverse(2));      // the last block's bottom right
  EXPECT_EQ(cell(61, 11).kind, CellKind::empty);
  EXPECT_EQ(cell(8, 12).kind, CellKind::empty);

  const std::string row9 = testing_support::text_row(9);
  const std::string title = " sprite.sty 用データ作成システム ZUTEKU Ver 1.07";
  EXPECT_EQ(row9.find(title), 9u) << row9;  // column 10, after nine one-byte blanks
  EXPECT_EQ(cell(10, 9).attr, reverse(6));
  EXPECT_EQ(cell(59, 9).attr, reverse(6));  // 50 columns of title
  EXPECT_EQ(cell(60, 9).attr, reverse(2));  // then the last block again
  const std::string row10 = testing_support::text_row(10);
  EXPECT_NE(row10.find(" 使い方を示します。何かキーを押して下さい。"), std::string::npos);
  EXPECT_EQ(cell(10, 10).attr, reverse(3) | pc98::kAttrBlink);
  EXPECT_EQ(cell(59, 10).attr, reverse(3) | pc98::kAttrBlink);  // 50 columns here too
  EXPECT_EQ(cell(60, 10).attr, reverse(2));
  EXPECT_FALSE(pc98::Machine::get().text().cursor_visible);
}

TEST(Banner, AnyKeyClearsItAway) {
  app_test::boot("key ESC");
  show_banner();
  EXPECT_EQ(testing_support::text_dump(), "");
  EXPECT_EQ(pc98::Machine::get().console().attribute(), pc98::kAttrNormal);
}

}  // namespace
