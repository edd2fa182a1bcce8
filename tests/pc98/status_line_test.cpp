// The window's title: the status line's parts in their order, the empty
// ones left out.
#include <gtest/gtest.h>

#include "pc98/status_line.h"

namespace {

TEST(StatusLine, PartsInOrderWithoutTheEmptyOnes) {
  pc98::StatusLine s;
  EXPECT_EQ(pc98::status_title(s, false, 5, 6), "ZUTEKU");
  s.activity = "main menu";
  EXPECT_EQ(pc98::status_title(s, false, 5, 6), "ZUTEKU \u00b7 main menu");
  s.activity = "figure to data";
  s.band_w = 91;
  s.band_h = 166;
  s.done = "wrote CAT.TEX 91\u00d7166";
  EXPECT_EQ(pc98::status_title(s, true, 5, 6),
            "ZUTEKU \u00b7 figure to data \u00b7 (5,6) \u00b7 91\u00d7166 \u00b7 wrote CAT.TEX 91\u00d7166");
  s.band_w = 0;  // no band
  EXPECT_EQ(pc98::status_title(s, true, 639, 0), "ZUTEKU \u00b7 figure to data \u00b7 (639,0) \u00b7 wrote CAT.TEX 91\u00d7166");
}

}  // namespace
