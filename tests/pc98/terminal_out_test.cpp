// The console stream translated for a real terminal: UTF-8 text of the
// text screen's column widths and xterm sequences.
#include <gtest/gtest.h>

#include <string>

#include "pc98/sjis.h"
#include "pc98/terminal_out.h"

using namespace pc98;

namespace {

std::string translate(const std::string& bytes) {
  TerminalTranslator t;
  return t.translate(bytes.data(), bytes.size());
}

std::string translate_byte_by_byte(const std::string& bytes) {
  TerminalTranslator t;
  std::string out;
  for (char b : bytes) out += t.translate(&b, 1);
  return out;
}

struct Case {
  std::string in, out;
};

class Translation : public ::testing::TestWithParam<Case> {};

TEST_P(Translation, GivesTheTerminalBytes) {
  EXPECT_EQ(translate(GetParam().in), GetParam().out);
  // A sequence or a character split across calls comes out the same.
  EXPECT_EQ(translate_byte_by_byte(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Translation,
    ::testing::Values(Case{"\033[>5h", "\033[?25l"},             // text cursor off
                      Case{"\033[>5l", "\033[?25h"},             // text cursor on
                      Case{"\033[>1h", ""},                      // function-key line: nothing there
                      Case{"\033[>1l", ""},
                      Case{"\033[2J", "\033[2J\033[H"},          // clear homes the cursor
                      Case{"\033[7;34m \033[m", "\033[7;34m \033[m"},
                      Case{"\033[9;10H", "\033[9;10H"},
                      Case{"\033[K", "\033[K"},
                      Case{"a\033]0;t\007b", "a\033]0;t\007b"},
                      Case{"a\033]2;t\033\\b", "a\033]2;t\033\\b"},
                      Case{"a\033[" + std::string(300, '1') + "mb", "ab"}));  // garbage: dropped

INSTANTIATE_TEST_SUITE_P(
    Text, Translation,
    ::testing::Values(Case{"abc", "abc"},
                      Case{"\x96\x7B\x93\x96", "本当"},
                      Case{"\xB1\xDD", "ｱﾝ"},
                      Case{"a\r\nb", "a\r\nb"},
                      Case{"a\nb", "a\033Db"},                   // bare LF keeps the column
                      Case{"a\x80" "b", "a\xEF\xBF\xBD" "b"},
                      Case{"\x82\r", "\xEF\xBF\xBD\r"},
                      // Symbols a terminal shows in one column get a space
                      // after them, so that they take two like on the screen.
                      Case{"\x81\x9B\x81\xA8", "○ → "},
                      Case{"\x81\x79\x81\x7A", "【】"}));

INSTANTIATE_TEST_SUITE_P(
    RuledPieces, Translation,
    ::testing::Values(Case{"\x86\x44", "─"}, Case{"\x86\xA3", "──"}, Case{"\x86\xB1", "┌─"},
                      Case{"\x86\xB5", "┐ "}, Case{"\x86\xB9", "└─"}, Case{"\x86\xBD", "┘ "},
                      Case{"\x86\xA5", "│ "}));

TEST(Translation, MenuFrameKeepsItsColumns) {
  // Top edge and one item of a box with W = 6: every row W + 4 columns.
  const std::string top = "\x86\xB1\x86\x44" + utf8_to_sjis("題名") + "\x86\x44\x86\xB5";
  const std::string item = "\x86\xA5" + std::string("item  ") + "\x86\xA5";
  const std::string bottom = "\x86\xB9" + std::string("\x86\x44\x86\x44\x86\x44\x86\x44\x86\x44\x86\x44") + "\x86\xBD";
  EXPECT_EQ(translate(top), "┌──題名─┐ ");
  EXPECT_EQ(translate(item), "│ item  │ ");
  EXPECT_EQ(translate(bottom), "└───────┘ ");
}

TEST(Translation, CrAndLfSplitAcrossCallsStayANewLine) {
  TerminalTranslator t;
  std::string out = t.translate("x\r", 2);
  out += t.translate("\n", 1);
  EXPECT_EQ(out, "x\r\n");
}

}  // namespace
