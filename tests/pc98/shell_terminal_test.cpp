// The shell's terminal: what a VT100 program sends, shown on the text
// screen as the text screen's own cells; the keys as the shell reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc98/console_decoder.h"
#include "pc98/shell_terminal.h"
#include "pc98/sjis.h"
#include "pc98/text_screen.h"
#include "tests/pc98/pc98_test_util.h"

using namespace pc98;

namespace {

using pc98_test::shell_terminal_shows;

std::vector<std::string> rows(const TextScreen& s, int from, int to) {
  std::vector<std::string> out;
  for (int r = from; r <= to; ++r) out.push_back(s.row_utf8(r));
  return out;
}

// Rows 1..25 numbered "1".."25", cursor left on row 25.
std::string numbered_rows() {
  std::string out;
  for (int r = 1; r <= kTextRows; ++r) out += std::to_string(r) + (r < kTextRows ? "\r\n" : "");
  return out;
}

std::vector<std::string> numbers(std::vector<int> ns) {
  std::vector<std::string> out;
  for (int n : ns) out.push_back(n ? std::to_string(n) : "");
  return out;
}

TEST(ShellTerminal, LineDrawingBecomesTheHalfWidthRuledPieces) {
  // The line-drawing set chosen into G0, and into G1 and shifted to (as the
  // vt100 description does), and the box characters given as UTF-8.
  for (const std::string in : {"\033(0lqqk\r\nx  x\r\nmqqj\033(B.", "\033)0\x0elqqk\r\nx  x\r\nmqqj\x0f.",
                               "┌──┐\r\n│  │\r\n└──┘."}) {
    SCOPED_TRACE(in);
    const TextScreen s = shell_terminal_shows(in);
    EXPECT_EQ(rows(s, 1, 3), (std::vector<std::string>{"┌──┐", "│  │", "└──┘."}));
    EXPECT_EQ(s.at(1, 1).kind, CellKind::single);
    EXPECT_EQ(s.at(1, 1).code, 0x864F);  // piece 12, ┌
    EXPECT_EQ(s.at(2, 1).code, 0x8643);  // piece 0, ─
    EXPECT_EQ(s.at(4, 1).code, 0x8653);  // piece 16, ┐
    EXPECT_EQ(s.at(1, 2).code, 0x8645);  // piece 2, │
    EXPECT_EQ(s.at(4, 3).code, 0x865B);  // piece 24, ┘
    EXPECT_EQ(s.at(5, 3).code, '.');     // back to ASCII
    for (int col = 1; col <= 4; ++col) EXPECT_EQ(ruled_piece_width(s.at(col, 1).code), 1);
  }
  // The rest of the set: tees and the cross as pieces, the others as the
  // nearest Shift-JIS character, one column each.
  const TextScreen s = shell_terminal_shows("\033(0tuvwn`fgyz{|}~o\033(B");
  EXPECT_EQ(s.row_utf8(1), "├┤┴┬┼◆°±≦≧π≠￡・─");
  for (int col = 1; col <= 15; ++col) EXPECT_EQ(s.at(col, 1).kind, CellKind::single) << col;
  EXPECT_EQ(s.cursor_col, 16);
}

// What the vt100 description promises and the console lacked: scroll
// regions, the reverse index, lines inserted and deleted.
TEST(ShellTerminal, ScrollRegionsAndReverseIndex) {
  const struct {
    const char* what;
    std::string in;
    std::vector<int> rows_1_to_12;  // the number on each row, 0 blank
  } cases[] = {
      {"reverse index at the top of a region scrolls it down", "\033[5;10r\033[5;1H\033M",
       {1, 2, 3, 4, 0, 5, 6, 7, 8, 9, 11, 12}},
      {"line feed at its bottom scrolls it up", "\033[5;10r\033[10;1H\n", {1, 2, 3, 4, 6, 7, 8, 9, 10, 0, 11, 12}},
      {"reverse index at the top of the screen", "\033[H\033M", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"reverse index elsewhere only moves up", "\033[3;1H\033M\033MX", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"insert lines", "\033[3;1H\033[2L", {1, 2, 0, 0, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"delete lines inside a region", "\033[1;6r\033[2;1H\033[2M", {1, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TextScreen s = shell_terminal_shows(numbered_rows() + c.in);
    std::vector<std::string> want = numbers(c.rows_1_to_12);
    if (std::string(c.what).find("elsewhere") != std::string::npos) want[0] = "X";
    EXPECT_EQ(rows(s, 1, 12), want);
  }
}

TEST(ShellTerminal, AttributesAsTheConsoleGivesThem) {
  const TextScreen s = shell_terminal_shows(
      "\033[7mR\033[0;31mC\033[42mG\033[0;4;5mU\033[0;1;34mB\033[m.\033[38;5;196mX\033[38;2;0;255;255mY\033[0;30mK"
      "\033[m\r\n\033[44m\033[K\033[m");
  const struct {
    int col;
    uint8_t attr;
  } cells[] = {
      {1, kAttrReverse | 7},              // reverse video
      {2, 2},                             // red
      {3, kAttrReverse | 4},              // a green background: reverse green
      {4, kAttrUnderline | kAttrBlink | 7},
      {5, 1},                             // bold blue: blue
      {6, kAttrNormal},
      {7, 2},                             // colour 196 of 256, a red
      {8, 5},                             // RGB cyan
      {9, 0},                             // black
  };
  for (const auto& c : cells) EXPECT_EQ(s.at(c.col, 1).attr, c.attr) << c.col;
  EXPECT_EQ(s.row_utf8(1), "RCGUB.XYK");
  // A line erased in a background colour is a bar of it; cells nothing was
  // written to stay empty, so that the picture shows.
  EXPECT_EQ(s.at(1, 2).kind, CellKind::single);
  EXPECT_EQ(s.at(80, 2).attr, kAttrReverse | 1);
  EXPECT_EQ(s.at(10, 1).kind, CellKind::empty);
  EXPECT_EQ(s.at(1, 3).kind, CellKind::empty);
}

TEST(ShellTerminal, JapaneseAndOtherCharactersBecomeShiftJisCells) {
  for (bool bytewise : {false, true}) {
    SCOPED_TRACE(bytewise ? "one byte at a time" : "at once");
    const TextScreen s = shell_terminal_shows("あｶα😀 b", bytewise);
    EXPECT_EQ(s.at(1, 1).kind, CellKind::wide_left);
    EXPECT_EQ(s.at(1, 1).code, 0x82A0);
    EXPECT_EQ(s.at(2, 1).kind, CellKind::wide_right);
    EXPECT_EQ(s.at(3, 1).kind, CellKind::single);  // half-width katakana
    EXPECT_EQ(s.at(3, 1).code, 0xB6);
    EXPECT_EQ(s.at(4, 1).kind, CellKind::single);  // one column, as the shell counts it
    EXPECT_EQ(s.at(4, 1).code, 0x83BF);
    EXPECT_EQ(s.at(5, 1).kind, CellKind::wide_left);  // no Shift-JIS for it
    EXPECT_EQ(s.at(5, 1).code, kReplacementCode);
    EXPECT_EQ(s.at(6, 1).kind, CellKind::wide_right);
    EXPECT_EQ(s.at(7, 1).kind, CellKind::single);  // a space written
    EXPECT_EQ(s.row_utf8(1), "あｶα□ b");
    EXPECT_EQ(s.cursor_col, 9);
  }
}

TEST(ShellTerminal, CursorPlaceAndVisibilityFollow) {
  TextScreen s = shell_terminal_shows("\033[5;10H");
  EXPECT_EQ(s.cursor_row, 5);
  EXPECT_EQ(s.cursor_col, 10);
  EXPECT_TRUE(s.cursor_visible);
  s = shell_terminal_shows("\033[?25l\033[25;80Hx");
  EXPECT_FALSE(s.cursor_visible);
  EXPECT_EQ(s.cursor_row, 25);
  EXPECT_EQ(s.cursor_col, 80);
  EXPECT_TRUE(shell_terminal_shows("\033[?25l\033[?25h").cursor_visible);
}

TEST(ShellTerminal, KeysAndAnswersForTheShell) {
  ShellTerminal t;
  for (int b : {0x6C, 0x73, 0x0D, 0x82, 0xA0, 0xB6, 0x08}) t.key_byte(static_cast<uint8_t>(b));  // l s CR あ ｶ BS
  EXPECT_EQ(t.take_input(), "ls\rあｶ\b");
  EXPECT_EQ(t.take_input(), "");
  // The cursor keys as the cursor-key mode asks; ROLL UP is the next page;
  // CTRL with a letter its control character.
  EXPECT_TRUE(t.key_down(kKeyUp, false));
  EXPECT_TRUE(t.key_down(kKeyRollUp, false));
  EXPECT_TRUE(t.key_down(kKeyC, true));
  EXPECT_TRUE(t.key_down(kKeyZ, true));
  EXPECT_EQ(t.take_input(), "\033[A\033[6~\x03\x1a");
  t.feed("\033[?1h");
  EXPECT_TRUE(t.key_down(kKeyLeft, false));
  EXPECT_FALSE(t.key_down(kKeyShift, false));
  EXPECT_FALSE(t.key_down(kKeyC, false));  // its byte comes typed
  EXPECT_FALSE(t.key_down(kKey1, true));
  EXPECT_EQ(t.take_input(), "\033OD");
  // The cursor position report a program asks for.
  t.feed("\033[3;7H\033[6n");
  EXPECT_EQ(t.take_input(), "\033[3;7R");
}

}  // namespace
