// The writer's file-name rules and the macro name taken from a file name.
#include <gtest/gtest.h>

#include <string>

#include "pc98/sjis_codes.h"
#include "sprite/format/sprite_data.h"
#include "sprite/writer.h"
#include "tests/support/harness.h"

using testing_support::sjis;

namespace {

// The part before the last '.' must hold 1 to 8 bytes and the part after it at most 3:
// "abcdefg.h.c" fails because "abcdefg.h" is 9. Both ソ and 表 end in the byte 0x5C, so their case
// shows that a trail byte is not taken for the refused '\'.
TEST(FileNames, AcceptedAndRefused) {
  struct Case {
    std::string name;
    bool ok;
  } cases[] = {
      {"cat.tex", true},      {"ab", true},           {"abcdefgh", true},     {"abcdefgh.tex", true},
      {"a.", true},           {"a.b.c", true},        {"a?b.c", true},        {".a.b", true},
      {"a<b>c]", true},       {"pic1.tex", true},     {sjis("図.tex"), true}, {sjis("ソ表.tex"), true},
      {"abcdefghi", false},    {"abcdefghi.t", false},  {"a.text", false},       {".tex", false},
      {".", false},            {"a:b", false},          {"a+b", false},          {"a,b", false},
      {"a[b", false},          {"a;b", false},          {"a*b", false},          {"d/a.b", false},
      {"d\\a.b", false},       {"a=b", false},          {"a\"b", false},         {"a|b", false},
      // the limits apply around the last '.'
      {"ab.cd.efg", true},    {"abcdefg.h.c", false},  {"a.b.cdef", false},
  };
  for (const Case& c : cases) EXPECT_EQ(file_name_ok(c.name.c_str()), c.ok) << "'" << c.name << "'";
}

// Unlike the length limits, the macro name ends at the first '.', so "a.b.c" gives "A" and ".a.b"
// gives an empty name.
TEST(FileNames, MacroName) {
  struct Case {
    std::string name, macro;
  } cases[] = {
      {"cat.tex", "CAT"},
      {"ab", "AB"},
      {".a.b", ""},
      {"a.b.c", "A"},
      {"Pic2x.t", "PIC2X"},
      // the second byte of ャ (0x83 0x62) has the value of 'b'; ソ ends in '\'
      {sjis("ャソa.tex"), sjis("ャソ") + "A"},
      {"\xB1z.tex", "\xB1Z"},  // half-width katakana are one byte each
  };
  for (const Case& c : cases) {
    // strip_extension is passed no size, so each stem must fit here with its NUL.
    char macro[kFileNameChars + 1];
    strip_extension(macro, c.name.c_str());
    upcase_ascii(macro);
    EXPECT_EQ(std::string(macro), c.macro) << c.name;
    EXPECT_EQ(sprite_macro_name(c.name.c_str()), c.macro) << c.name;
  }
  // The directory part has to go before the cut at '.', or the dot in "pictures.v2" would end the
  // name.
  EXPECT_EQ(sprite_macro_name("out/pictures.v2/cat.tex"), "CAT");
}

TEST(FileNames, UpcaseLeavesEverythingButLowerCaseLetters) {
  std::string all;
  // Starts at 1 because a zero byte would end the C string early.
  for (int b = 1; b < 256; ++b) {
    if (pc98::sjis_is_lead(static_cast<uint8_t>(b))) continue;  // lead bytes pair up
    all.push_back(static_cast<char>(b));
  }
  std::string up = all;
  upcase_ascii(up.data());
  for (size_t i = 0; i < all.size(); ++i) {
    // Plain char may be signed, which would make bytes from 0x80 up negative.
    const unsigned char b = static_cast<unsigned char>(all[i]);
    const unsigned char expected = b >= 'a' && b <= 'z' ? b - 32 : b;
    EXPECT_EQ(static_cast<unsigned char>(up[i]), expected) << "byte " << int(b);
  }
}

}  // namespace
