// Text from the font ROM: code conversion, character steps, magnification,
// the 8x8 patterns, clipping.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "screen/font_text.h"
#include "screen/bios.h"
#include "tests/raster/dots.h"
#include "tests/support/harness.h"

using namespace raster_test;

namespace {

class Text : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::boot_in_process(""); }
  void SetUp() override { fill_planes(0); }
};

// The dots that one character of the font ROM covers at (x, y), read from
// the BIOS font pattern: rows from the top, bit 7 leftmost.
Dots glyph(int x, int y, uint16_t code, int mag_x = 1, int mag_y = 1) {
  uint8_t buf[34] = {};
  bios_font_read(code, buf);
  const int rows = code < 0x1000 ? 8 : 16;
  const int per_row = (code >= 0x1000 && code <= 0x8000) ? 2 : 1;
  Dots d;
  for (int r = 0; r < rows; ++r)
    for (int b = 0; b < per_row; ++b)
      for (int bit = 0; bit < 8; ++bit)
        if (buf[2 + r * per_row + b] & (0x80 >> bit))
          for (int i = 0; i < mag_x; ++i)
            for (int j = 0; j < mag_y; ++j) {
              const int px = x + (b * 8 + bit) * mag_x + i, py = y + r * mag_y + j;
              if (px >= 0 && px < 640 && py >= 0 && py < 400) d.insert({px, py});
            }
  return d;
}

Dots drawn(const char* text, int x, int y, int mag_x, int mag_y) {
  fill_planes(0);
  draw_text(static_cast<int16_t>(x), static_cast<int16_t>(y), text, 15, static_cast<int16_t>(mag_x),
            static_cast<int16_t>(mag_y));
  return lit(snapshot());
}

TEST(SjisCodes, ConversionToJis) {
  const uint16_t cases[][2] = {
      {0x8140, 0x2121},  // ideographic space
      {0x82A0, 0x2422},  // hiragana a
      {0x889F, 0x3021},  // first level-1 kanji
      {0x829F, 0x2421},  // trail 0x9F: the even row
      {0x8180, 0x2160},  // trail 0x80 and above skips the gap
      {0x817E, 0x215F},
      {0x81FC, 0x227E},
      {0xE040, 0x5F21},  // second lead range
      {0xEAA4, 0x7426},
      {0xF040, 0xF040},  // lead 0xF0 and above: unchanged
      {0xFC9E, 0xFC9E},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sjis_to_jis(c[0]), c[1]) << std::hex << c[0];
}

TEST(SjisCodes, LeadBytes) {
  const int cases[][2] = {{0x40, 0}, {0x80, 0}, {0x81, 1}, {0x9F, 1}, {0xA0, 0}, {0xB1, 0},
                          {0xDF, 0}, {0xE0, 1}, {0xFC, 1}, {0xFD, 0}, {0x00, 0}, {0xFF, 0}};
  for (const auto& c : cases) EXPECT_EQ(is_sjis_lead(static_cast<uint8_t>(c[0])), c[1] == 1) << std::hex << c[0];
}

TEST_F(Text, DrawCharFollowsThePatternOfEachSize) {
  const uint16_t codes[] = {0x8041, 0x0041, 0x2422, 0x3021};
  for (uint16_t code : codes) {
    for (auto [mx, my] : {std::pair{1, 1}, std::pair{2, 3}}) {
      SCOPED_TRACE(testing::Message() << std::hex << code << " mag " << mx << "x" << my);
      const Dots want = glyph(40, 30, code, mx, my);
      ASSERT_FALSE(want.empty()) << "the font ROM has no pattern for this code";
      fill_planes(0);
      draw_char(40, 30, code, 15, static_cast<int16_t>(mx), static_cast<int16_t>(my));
      EXPECT_EQ(lit(snapshot()), want);
    }
  }
}

TEST_F(Text, WidthsOfAMixedLine) {
  // Four full-width characters, " ", "  5", " ", one full-width character.
  char line[64];
  std::snprintf(line, sizeof line, testing_support::sjis("データ数 %3d 個").c_str(), 5);
  const std::string s = line;
  ASSERT_EQ(s.size(), 4 * 2 + 5 + 2u);

  const int x0 = 100, y0 = 200;
  Dots want;
  int x = x0;
  for (size_t i = 0; i < s.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(s[i]);
    if (is_sjis_lead(b)) {
      want.merge(glyph(x, y0, sjis_to_jis(static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(s[i + 1])))));
      ++i;
      x += 16;
    } else {
      want.merge(glyph(x, y0, static_cast<uint16_t>(0x8000 + b)));
      x += 8;
    }
  }
  ASSERT_EQ(x - x0, 4 * 16 + 5 * 8 + 16);
  const Dots got = drawn(s.c_str(), x0, y0, 1, 1);
  EXPECT_EQ(got, want);
  for (auto [dx, dy] : got) {
    EXPECT_GE(dx, x0);
    EXPECT_LT(dx, x0 + 120);
    EXPECT_GE(dy, y0);
    EXPECT_LT(dy, y0 + 16);
  }
  // The last character, 16 dots wide, ends the line.
  bool in_last_cell = false;
  for (auto [dx, dy] : got) in_last_cell |= dx >= x0 + 104;
  EXPECT_TRUE(in_last_cell);
}

TEST_F(Text, MagnificationScalesEveryDotAndTheStep) {
  const Dots one = drawn("AB", 0, 0, 1, 1);
  ASSERT_FALSE(one.empty());
  Dots scaled;
  for (auto [x, y] : one)
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 3; ++j) scaled.insert({50 + 2 * x + i, 60 + 3 * y + j});
  const Dots big = drawn("AB", 50, 60, 2, 3);
  EXPECT_EQ(big, scaled);
  // 'A' covers 16 x 48 dots and 'B' starts 16 dots further right.
  EXPECT_EQ(big, [&] {
    Dots d = glyph(50, 60, 0x8041, 2, 3);
    d.merge(glyph(66, 60, 0x8042, 2, 3));
    return d;
  }());
}

TEST_F(Text, MagnificationBelowOneUsesTheSmallPatterns) {
  const std::string a = testing_support::sjis("あ");
  const std::string text = "A" + a + "B";
  Dots want = glyph(10, 10, 0x0041);
  want.merge(glyph(18, 10, 0x2422));  // double-byte characters stay 16 x 16
  want.merge(glyph(34, 10, 0x0042));
  for (auto [mx, my] : {std::pair{0, 1}, std::pair{3, 0}, std::pair{-2, 5}, std::pair{-1, -1}}) {
    SCOPED_TRACE(testing::Message() << "mag " << mx << "x" << my);
    const Dots got = drawn(text.c_str(), 10, 10, mx, my);
    EXPECT_EQ(got, want);
    for (auto [x, y] : got)
      if (x < 18 || x >= 34) {
        EXPECT_LT(y, 18) << "a single-byte character higher than 8 dots";
      }
  }
}

TEST_F(Text, SingleByteKanaAndTheUnconvertedLeadBytes) {
  // Half-width katakana are single-byte characters in 8 x 16.
  Dots kana = glyph(0, 0, 0x80B1);
  kana.merge(glyph(8, 0, 0x8041));
  EXPECT_EQ(drawn("\xB1" "A", 0, 0, 1, 1), kana);

  // Lead byte 0xF0 goes to the font read as it is: 8 dots a row drawn, but
  // the step is that of a double-byte character.
  Dots user = glyph(0, 0, 0xF040);
  user.merge(glyph(16, 0, 0x8041));
  EXPECT_EQ(drawn("\xF0\x40" "A", 0, 0, 1, 1), user);
  for (auto [x, y] : glyph(0, 0, 0xF040)) EXPECT_LT(x, 8);
}

TEST_F(Text, LeadByteAsTheLastByteEndsTheWalk) {
  // The lead byte pairs with the terminating zero; what lies behind the
  // terminator must not be drawn.
  const char text[] = {'A', '\x82', '\0', 'B', 'C', '\0'};
  Dots want = glyph(0, 0, 0x8041);
  want.merge(glyph(8, 0, sjis_to_jis(0x8200)));
  EXPECT_EQ(drawn(text, 0, 0, 1, 1), want);
}

TEST_F(Text, ColourWithoutBackground) {
  fill_pattern();
  const ScreenImage before = snapshot();
  draw_text(30, 40, "W", 6, 1, 1);
  const ScreenImage after = snapshot();
  const Dots g = glyph(30, 40, 0x8057);
  ASSERT_FALSE(g.empty());
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(after.colour(x, y), g.count({x, y}) ? 6 : before.colour(x, y)) << x << "," << y;
}

TEST_F(Text, TextIsCutAtTheEdgesDotByDot) {
  const Dots whole = drawn("WM", 0, 0, 3, 2);
  ASSERT_FALSE(whole.empty());
  const int places[][2] = {{610, 380}, {-20, -9}, {-40, 390}, {630, -30}};
  for (const auto& p : places) {
    SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
    Dots want;
    for (auto [x, y] : whole) {
      const int sx = x + p[0], sy = y + p[1];
      if (sx >= 0 && sx < 640 && sy >= 0 && sy < 400) want.insert({sx, sy});
    }
    EXPECT_EQ(drawn("WM", p[0], p[1], 3, 2), want);
  }
  // Far to the right, a long magnified line must not come round again.
  EXPECT_TRUE(drawn("WWWWWWWWWWWWWWWWWWWW", 30000, 0, 100, 1).empty());
  EXPECT_TRUE(drawn("WWWWWWWWWWWWWWWWWWWW", 0, 32000, 1, 100).empty());
}

TEST_F(Text, DotBlocks) {
  struct Case {
    int x, y, w, h;
    size_t dots;
  };
  const Case cases[] = {
      {10, 10, 3, 2, 6}, {638, 398, 5, 5, 4}, {-2, -3, 4, 5, 4}, {5, 5, 0, 4, 0}, {5, 5, 4, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    fill_planes(0);
    dot_block(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), 15, static_cast<int16_t>(c.w),
              static_cast<int16_t>(c.h));
    const Dots d = lit(snapshot());
    EXPECT_EQ(d.size(), c.dots);
    for (auto [x, y] : d) {
      EXPECT_TRUE(x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h);
      EXPECT_EQ(snapshot().colour(x, y), 15);
    }
  }
}

}  // namespace
