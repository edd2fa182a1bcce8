// The drawing menu's grid toggle: the grid never outlives the menu.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/menus.h"
#include "ui/menu.h"
#include "ui/settings.h"
#include "app_test_util.h"
#include "pc98/screen_file/vram.h"

namespace {

std::vector<uint8_t> planes() {
  const uint8_t* p = pc98::gvram_plane(0);
  return std::vector<uint8_t>(p, p + pc98::kPlaneCount * pc98::kPlaneBytes);
}

void draw_a_picture() {
  uint8_t* p = pc98::gvram_plane(0);
  for (int i = 0; i < pc98::kPlaneCount * pc98::kPlaneBytes; i += 37) p[i] = static_cast<uint8_t>(i * 7);
}

// The colour index of a dot, from the four planes.
int colour(int x, int y) {
  int c = 0;
  for (int k = 0; k < pc98::kPlaneCount; ++k) {
    if (pc98::gvram_plane(k)[y * 80 + x / 8] & (0x80 >> (x % 8))) c |= 1 << k;
  }
  return c;
}

TEST(DrawMenu, GridToggledOnIsRemovedWhenTheMenuIsLeft) {
  for (const char* script : {"key 8\nkey q", "key c\nkey Q", "key C\nkey 9 held ESC", "key 8 held ESC"}) {
    SCOPED_TRACE(script);
    app_test::boot(script);
    draw_a_picture();
    const auto before = planes();
    draw_menu();
    EXPECT_TRUE(planes() == before);
  }
}

TEST(DrawMenu, GridToggledTwiceLeavesNoTrace) {
  app_test::boot("key 8\nkey 8");
  draw_a_picture();
  const auto before = planes();
  EXPECT_THROW(draw_menu(), pc98::ScriptUsedUp);  // still in the menu, grid off again
  EXPECT_TRUE(planes() == before);
}

TEST(DrawMenu, GridStaysOnWhileTheMenuIsOpen) {
  app_test::boot("key 8");
  settings.grid_spacing = 40;
  // The screen when the menu waits for its next key.
  std::vector<int> shown(640 * 400);
  testing_support::when_script_used_up([&] {
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x) shown[y * 640 + x] = colour(x, y);
  });
  EXPECT_THROW(draw_menu(), pc98::ScriptUsedUp);
  // The grid's colour on black is 13; it changes the blue plane while shown.
  int grid_dots = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int c = shown[y * 640 + x];
      EXPECT_TRUE(c == 0 || c == 13) << x << "," << y;
      if (c == 13) ++grid_dots;
    }
  }
  EXPECT_GT(grid_dots, 0);
}

// The spacing in force when the grid went on is the one that takes it off.
TEST(DrawMenu, GridOfEverySpacingIsRemoved) {
  for (int16_t spacing : {10, 20, 40}) {
    SCOPED_TRACE(spacing);
    app_test::boot("key 8\nkey q");
    settings.grid_spacing = spacing;
    const auto before = planes();
    draw_menu();
    EXPECT_TRUE(planes() == before);
  }
}

}  // namespace
