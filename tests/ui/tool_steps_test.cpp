// The steps every tool runs when it takes the screen over and gives it back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "pc98/machine.h"
#include "tests/support/harness.h"
#include "ui/settings.h"
#include "ui/tool_steps.h"

namespace {

TEST(ToolSteps, EntryInstallsTheCursorAndExitHidesIt) {
  testing_support::boot_in_process("");
  std::string shape(512, ' ');
  shape[16 * 3 + 5] = '+';  // hot spot (5, 3) on a set dot
  shape[16 * 4 + 6] = '@';
  shape.copy(settings.cursor_shape, 512);
  settings.cursor_shape[512] = '\0';
  settings.cursor_colour = 2;

  printf("left behind\n");
  fflush(stdout);
  ASSERT_NE(testing_support::text_dump().find("left behind"), std::string::npos);
  tool_entry_steps();
  fflush(stdout);
  pc98::MouseDriver& m = pc98::Machine::get().mouse();
  EXPECT_TRUE(m.shown);
  EXPECT_EQ(m.colour, 2);
  EXPECT_EQ(m.hot_col, 5);
  EXPECT_EQ(m.hot_row, 3);
  EXPECT_EQ(m.pattern[2 * 3], 0x04);
  EXPECT_EQ(m.pattern[2 * 4], 0x02);
  EXPECT_EQ(testing_support::text_dump(), "");

  printf("\033[7;31mtool text\n");
  fflush(stdout);
  tool_exit_steps();
  fflush(stdout);
  EXPECT_FALSE(m.shown);
  EXPECT_EQ(testing_support::text_dump(), "");
  // Normal attributes again: what comes next is not reversed.
  printf("after\n");
  fflush(stdout);
  EXPECT_EQ(testing_support::text_row(1), "after");
  EXPECT_EQ(pc98::Machine::get().text().at(1, 1).attr, pc98::kAttrNormal);
}

}  // namespace
