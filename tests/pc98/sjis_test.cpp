// Shift-JIS codes to JIS codes and to UTF-8, and UTF-8 back to Shift-JIS.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "pc98/sjis.h"

using namespace pc98;

namespace {

const std::string kFFFD = "\xEF\xBF\xBD";

struct JisCase {
  uint16_t sjis, jis;
};

class JisCode : public ::testing::TestWithParam<JisCase> {};

TEST_P(JisCode, MatchesTheJisTable) {
  EXPECT_EQ(sjis_to_jis_code(GetParam().sjis), GetParam().jis) << std::hex << GetParam().sjis;
}

// Both halves of the trail range (below and above 0x7F, below and above
// 0x9E) and both lead ranges.
INSTANTIATE_TEST_SUITE_P(Codes, JisCode,
                         ::testing::Values(JisCase{0x8140, 0x2121},   // ideographic space
                                           JisCase{0x817E, 0x215F},   // ×
                                           JisCase{0x8180, 0x2160},   // ÷
                                           JisCase{0x819E, 0x217E},   // ◇ last cell of row 1
                                           JisCase{0x819F, 0x2221},   // ◆ first cell of row 2
                                           JisCase{0x82A0, 0x2422},   // あ
                                           JisCase{0x889F, 0x3021},   // 亜
                                           JisCase{0x9FFC, 0x5E7E},   // last of the low lead range
                                           JisCase{0xE040, 0x5F21},   // first of the high lead range
                                           JisCase{0xEAA4, 0x7426},   // last kanji of level 2
                                           JisCase{0x8644, 0x2B25}));

struct CharCase {
  uint16_t code;
  const char* utf8;
};

class CharToUtf8 : public ::testing::TestWithParam<CharCase> {};

TEST_P(CharToUtf8, GivesTheCharacter) {
  EXPECT_EQ(sjis_char_to_utf8(GetParam().code), GetParam().utf8) << std::hex << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(
    Characters, CharToUtf8,
    ::testing::Values(CharCase{'A', "A"}, CharCase{'\\', "\\"}, CharCase{0xA1, "｡"}, CharCase{0xB1, "ｱ"},
                      CharCase{0xC1, "ﾁ"}, CharCase{0xDD, "ﾝ"}, CharCase{0xDF, "ﾟ"}, CharCase{0x82A0, "あ"},
                      CharCase{0x889F, "亜"}, CharCase{0x8160, "～"}, CharCase{0x81A0, "□"},
                      CharCase{0x8179, "【"},
                      // The NEC ruled-line pieces of the menu frames.
                      CharCase{0x8644, "─"}, CharCase{0x86A3, "─"}, CharCase{0x86A5, "│"},
                      CharCase{0x86B1, "┌"}, CharCase{0x86B5, "┐"}, CharCase{0x86B9, "└"},
                      CharCase{0x86BD, "┘"},
                      // The other pieces as the box-drawing character of
                      // their place in the row.
                      CharCase{0x8643, "─"}, CharCase{0x8645, "│"}, CharCase{0x864F, "┌"},
                      CharCase{0x868F, "╋"}, CharCase{0x86A2, "─"}, CharCase{0x86A4, "│"},
                      CharCase{0x86ED, "╋"}));

TEST(CharToUtf8, CodesThatAreNoCharacterGiveTheReplacement) {
  for (uint16_t code : {0x80, 0xA0, 0xFD, 0xFF, 0x853F /* bad trail */, 0x8540 /* unassigned */,
                        0x8690, 0x86A1 /* beside the NEC pieces */, 0x7F40 /* bad lead */}) {
    EXPECT_EQ(sjis_char_to_utf8(code), kFFFD) << std::hex << code;
  }
}

TEST(SjisToUtf8, ConvertsWholeStrings) {
  // The main menu's title and one of its items, as the program prints them.
  EXPECT_EQ(sjis_to_utf8("\x81\x79\x83\x81\x83\x6a\x83\x85\x81\x5b\x81\x7a"), "【メニュー】");
  EXPECT_EQ(sjis_to_utf8("1  ...\x90\x7d==>\x83\x66\x81\x5b\x83\x5e \x8d\xec\x90\xac"), "1  ...図==>データ 作成");
  EXPECT_EQ(sjis_to_utf8("\xB1\xDD\r\n"), "ｱﾝ\r\n");
  EXPECT_EQ(sjis_to_utf8("\x86\xB1\x86\x44\x86\xB5"), "┌─┐");
}

TEST(SjisToUtf8, InvalidBytesBecomeReplacementsAndTheRestSurvives) {
  struct Case {
    std::string in, out;
  } const cases[] = {
      {"a\x80" "b", "a" + kFFFD + "b"},
      {"a\x82", "a" + kFFFD},                   // lead byte at the end
      {"\x82\n", kFFFD + "\n"},                 // lead byte before a control
      {"\x82\x82\xA0", "ｂ" + kFFFD},           // 0x82 is also a trail byte; 0xA0 is nothing
      {"\xFF\xFE\xFD", kFFFD + kFFFD + kFFFD},
  };
  for (const Case& c : cases) EXPECT_EQ(sjis_to_utf8(c.in), c.out);
}

TEST(Utf8ToSjis, ConvertsTextAndMarksWhatHasNoCode) {
  EXPECT_EQ(utf8_to_sjis("マウスドライバがありません。"),
            "\x83\x7d\x83\x45\x83\x58\x83\x68\x83\x89\x83\x43\x83\x6f\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9"
            "\x82\xf1\x81\x42");
  EXPECT_EQ(utf8_to_sjis("ﾝﾁ"), "\xDD\xC1");
  EXPECT_EQ(utf8_to_sjis("cat.tex\n"), "cat.tex\n");
  EXPECT_EQ(utf8_to_sjis("a\xF0\x9F\x98\x80z"), "a?z");  // an emoji has no Shift-JIS code
  EXPECT_EQ(utf8_to_sjis("a\xC3"), "a?");                // cut short
  EXPECT_EQ(utf8_to_sjis("\x80x"), "?x");                // stray continuation byte
  EXPECT_EQ(utf8_to_sjis(""), "");
}

TEST(Utf8ToSjis, RoundTripsThroughUtf8) {
  const std::string text = "画面上の図形を全部消去します。（ｙ／ｎ）ｱｲｳ";
  EXPECT_EQ(sjis_to_utf8(utf8_to_sjis(text)), text);
}

TEST(SjisBytes, LeadAndTrailRanges) {
  int leads = 0, trails = 0;
  for (int b = 0; b < 256; ++b) {
    leads += sjis_is_lead(static_cast<uint8_t>(b));
    trails += sjis_is_trail(static_cast<uint8_t>(b));
  }
  EXPECT_EQ(leads, 31 + 29);     // 0x81..0x9F, 0xE0..0xFC
  EXPECT_EQ(trails, 63 + 125);   // 0x40..0x7E, 0x80..0xFC
  EXPECT_FALSE(sjis_is_lead(0xA0));
  EXPECT_FALSE(sjis_is_lead(0xDD));  // half-width katakana are single bytes
  EXPECT_FALSE(sjis_is_trail(0x7F));
  EXPECT_FALSE(sjis_is_trail(0xFD));
}

}  // namespace

// The machine writes the text screen out in UTF-8 from its exit handler, after
// the converters have been used: they must still work then.
TEST(SjisAtExit, ConvertersStillWorkInExitHandlers) {
  EXPECT_EXIT(
      {
        (void)pc98::sjis_to_utf8("\x82\xA0");
        (void)pc98::utf8_to_sjis("\xE3\x81\x82");
        std::atexit([] {
          const bool ok = pc98::sjis_to_utf8("\x82\xA0") == "\xE3\x81\x82" &&
                          pc98::utf8_to_sjis("\xE3\x81\x82") == "\x82\xA0";
          std::_Exit(ok ? 7 : 8);
        });
        std::exit(0);
      },
      ::testing::ExitedWithCode(7), "");
}
