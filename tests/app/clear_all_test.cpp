// The clear-all question: only y, Y, a and A clear the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/menus.h"
#include "ui/menu.h"
#include "app_test_util.h"
#include "pc98/screen_file/vram.h"

namespace {

using app_test::cell;
using app_test::reverse;

void draw_a_picture() {
  uint8_t* p = pc98::gvram_plane(0);
  for (int i = 0; i < pc98::kPlaneCount * pc98::kPlaneBytes; i += 3) p[i] = 0xA5;
}

bool planes_clear() {
  const uint8_t* p = pc98::gvram_plane(0);
  for (int i = 0; i < pc98::kPlaneCount * pc98::kPlaneBytes; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

TEST(ClearAll, OnlyYAndAInEitherCaseClearThePicture) {
  const struct {
    const char* key;
    bool clears;
  } cases[] = {
      {"y", true},      {"Y", true},      {"a", true},     {"A", true},
      {"n", false},     {"N", false},     {"ENTER", false}, {"ESC", false},
      {"ﾝ", false},     {"ﾁ", false},     {"q", false},    {"SPACE", false}, {"1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    app_test::boot(std::string("key ") + c.key);
    draw_a_picture();
    clear_all_figures();
    EXPECT_EQ(planes_clear(), c.clears);
    EXPECT_EQ(testing_support::text_dump(), "");  // the question is gone
    EXPECT_EQ(pc98::Machine::get().console().attribute(), pc98::kAttrNormal);
  }
}

TEST(ClearAll, QuestionBlinksInRedWithTheChoiceInYellow) {
  app_test::boot();
  EXPECT_THROW(clear_all_figures(), pc98::ScriptUsedUp);  // waiting for the answer
  EXPECT_EQ(testing_support::text_row(1), "画面上の図形を全部消去します。");
  EXPECT_EQ(testing_support::text_row(2), "本当にいいですね？ ==> （ｙ／ｎ）");
  EXPECT_EQ(cell(1, 1).attr, reverse(2) | pc98::kAttrBlink);
  // Three blinking blanks after the 30 columns of the first line.
  for (int col = 31; col <= 33; ++col) EXPECT_EQ(cell(col, 1).attr, reverse(2) | pc98::kAttrBlink) << col;
  EXPECT_EQ(cell(34, 1).kind, pc98::CellKind::empty);
  EXPECT_EQ(cell(1, 2).attr, reverse(2) | pc98::kAttrBlink);
  EXPECT_EQ(cell(23, 2).attr, reverse(2) | pc98::kAttrBlink);
  // "（" after the 23 columns of "本当にいいですね？ ==> ", in reverse yellow
  EXPECT_EQ(cell(24, 2).attr, reverse(6));  // steady: the blink ends with the question
}

}  // namespace
