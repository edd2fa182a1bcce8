// The console decoder on the byte streams the program prints: the menu
// frames, Shift-JIS text, half-width katakana, wrapping and scrolling,
// invalid bytes, and the escape sequences.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "pc98/console_decoder.h"
#include "pc98/sjis.h"
#include "pc98/text_screen.h"

using namespace pc98;

namespace {

struct Console {
  TextScreen screen;
  ConsoleDecoder decoder{screen};
  Console& operator<<(const std::string& bytes) {
    decoder.write(bytes);
    return *this;
  }
  std::string row(int r) const { return screen.row_utf8(r); }
  const Cell& at(int col, int row) const { return screen.at(col, row); }
};

std::string sjis(const std::string& utf8) { return utf8_to_sjis(utf8); }
std::string at(int row, int col) { return "\033[" + std::to_string(row) + ";" + std::to_string(col) + "H"; }
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

const std::string kTopLeft = "\x86\xB1", kTopRight = "\x86\xB5", kBottomLeft = "\x86\xB9",
                  kBottomRight = "\x86\xBD", kVertical = "\x86\xA5", kHorizontal = "\x86\x44";

// A menu box at (col, row) in the bytes the menu routine sends: the main
// menu's title (12 bytes), W = 22, its first item and then `extra` more items
// of 22 ASCII bytes, the shadow.
std::string main_menu_bytes(int col, int row, int extra = 0) {
  std::string s = "\033[2J\033[7;32m";
  s += at(row, col) + kTopLeft + repeat(kHorizontal, 5) + sjis("【メニュー】") + repeat(kHorizontal, 5) + kTopRight;
  std::string items[9] = {sjis("1  ...図==>データ 作成")};
  for (int i = 1; i <= extra; ++i) items[i] = std::to_string(i + 1) + std::string(21, '.');
  int n = 1 + extra;
  for (int i = 0; i < n; ++i) {
    s += at(row + 1 + i, col) + kVertical + items[i] + kVertical + "\033[7;34m \033[7;32m";
  }
  s += at(row + n + 1, col) + kBottomLeft + repeat(kHorizontal, 22) + kBottomRight + "\033[7;34m ";
  s += at(row + n + 2, col) + "\033[m \033[7;34m" + std::string(26, ' ') + "\033[m";
  return s;
}

TEST(ConsoleDecoder, MenuFrameBytesGiveTheBoxWithItsWidths) {
  Console c;
  c << main_menu_bytes(1, 1);
  EXPECT_EQ(c.row(1), "┌─────【メニュー】─────┐");
  EXPECT_EQ(c.row(2), "│1  ...図==>データ 作成│");
  EXPECT_EQ(c.row(3), "└──────────────────────┘");
  // Corners and verticals take two columns, the horizontal one: the top edge
  // is W + 4 = 26 columns, the right corner in columns 25 and 26.
  EXPECT_EQ(c.at(1, 1).kind, CellKind::wide_left);
  EXPECT_EQ(c.at(1, 1).code, 0x86B1);
  EXPECT_EQ(c.at(2, 1).kind, CellKind::wide_right);
  EXPECT_EQ(c.at(3, 1).kind, CellKind::single);
  EXPECT_EQ(c.at(3, 1).code, 0x8644);
  EXPECT_EQ(c.at(25, 1).code, 0x86B5);
  EXPECT_EQ(c.at(26, 1).kind, CellKind::wide_right);
  EXPECT_EQ(c.at(27, 1).kind, CellKind::empty);
  EXPECT_EQ(c.at(25, 2).code, 0x86A5);
  EXPECT_EQ(c.at(25, 3).code, 0x86BD);
  // Attributes: the frame reverse green, the shadow cells reverse blue, the
  // first cell of the shadow row normal.
  EXPECT_EQ(c.at(1, 1).attr, kAttrReverse | 4);
  EXPECT_EQ(c.at(27, 2).attr, kAttrReverse | 1);
  EXPECT_EQ(c.at(27, 3).attr, kAttrReverse | 1);
  EXPECT_EQ(c.at(1, 4).attr, kAttrNormal);
  EXPECT_EQ(c.at(1, 4).kind, CellKind::single);
  for (int col = 2; col <= 27; ++col) EXPECT_EQ(c.at(col, 4).attr, kAttrReverse | 1) << col;
  EXPECT_EQ(c.at(28, 4).kind, CellKind::empty);
  EXPECT_EQ(c.decoder.attribute(), kAttrNormal);
}

TEST(ConsoleDecoder, NineItemMenuAtTheBottomRightFitsWithoutScrolling) {
  Console c;
  c << main_menu_bytes(53, 14, 8);
  // Nothing scrolled: the top edge is still on row 14, the shadow row is
  // row 25 and the shadow column 79.
  EXPECT_EQ(c.at(53, 14).code, 0x86B1);
  EXPECT_EQ(c.row(13), "");
  EXPECT_EQ(c.row(24), std::string(52, ' ') + "└──────────────────────┘");
  for (int row = 15; row <= 24; ++row) EXPECT_EQ(c.at(79, row).attr, kAttrReverse | 1) << row;
  for (int col = 54; col <= 79; ++col) EXPECT_EQ(c.at(col, 25).attr, kAttrReverse | 1) << col;
  EXPECT_EQ(c.at(53, 25).attr, kAttrNormal);
  EXPECT_EQ(c.at(80, 25).kind, CellKind::empty);
  EXPECT_EQ(c.screen.cursor_row, 25);
}

TEST(ConsoleDecoder, ShiftJisTextTakesTwoColumnsACharacter) {
  Console c;
  c << "\033[5;7;31m" << sjis("本当にいいですね？") << "\033[m" << "x";
  EXPECT_EQ(c.row(1), "本当にいいですね？x");
  EXPECT_EQ(c.screen.cursor_col, 20);
  EXPECT_EQ(c.at(1, 1).kind, CellKind::wide_left);
  EXPECT_EQ(c.at(1, 1).code, 0x967B);  // 本
  EXPECT_EQ(c.at(2, 1).kind, CellKind::wide_right);
  EXPECT_EQ(c.at(2, 1).code, 0x967B);
  EXPECT_EQ(c.at(1, 1).attr, kAttrBlink | kAttrReverse | 2);
  EXPECT_EQ(c.at(19, 1).attr, kAttrNormal);
}

TEST(ConsoleDecoder, HalfWidthKatakanaTakeOneColumn) {
  Console c;
  c << "\xB1\xDD\xC1" << sjis("（ｙ／ｎ）");
  EXPECT_EQ(c.row(1), "ｱﾝﾁ（ｙ／ｎ）");
  EXPECT_EQ(c.at(1, 1).kind, CellKind::single);
  EXPECT_EQ(c.at(2, 1).code, 0xDD);
  EXPECT_EQ(c.at(4, 1).kind, CellKind::wide_left);
  EXPECT_EQ(c.screen.cursor_col, 14);
}

TEST(ConsoleDecoder, PieceOrCharacterSplitAcrossWritesIsOneCharacter) {
  Console c;
  const std::string bytes = "\033[7;32m" + kTopLeft + sjis("図") + "\033[3;5H" + "\xB1";
  for (char b : bytes) c.decoder.put_byte(static_cast<uint8_t>(b));
  EXPECT_EQ(c.row(1), "┌図");
  EXPECT_EQ(c.at(3, 1).attr, kAttrReverse | 4);
  EXPECT_EQ(c.at(5, 3).code, 0xB1);
}

TEST(ConsoleDecoder, OutputPastColumn80Wraps) {
  Console c;
  c << std::string(80, 'a');
  // The cursor waits on the last column: a CR LF that follows makes no
  // empty row.
  EXPECT_EQ(c.screen.cursor_row, 1);
  c << "\r\nb";
  EXPECT_EQ(c.row(1), std::string(80, 'a'));
  EXPECT_EQ(c.row(2), "b");

  Console d;
  d << std::string(83, 'x');
  EXPECT_EQ(d.row(1), std::string(80, 'x'));
  EXPECT_EQ(d.row(2), "xxx");
  EXPECT_EQ(d.screen.cursor_col, 4);
}

TEST(ConsoleDecoder, PendingWrapSurvivesAttributesButNotCursorMoves) {
  // The shadow cell of a box that ends in the last column: an attribute
  // change comes between the last frame piece and the space.
  Console c;
  c << std::string(80, 'a') << "\033[7;34m" << "x";
  EXPECT_EQ(c.row(1), std::string(80, 'a'));
  EXPECT_EQ(c.at(1, 2).code, 'x');
  EXPECT_EQ(c.at(1, 2).attr, kAttrReverse | 1);

  Console d;
  d << std::string(80, 'a') << "\033[>5h\033[1;5H" << "y";
  EXPECT_EQ(d.at(5, 1).code, 'y');
  EXPECT_EQ(d.row(2), "");
}

TEST(ConsoleDecoder, TwoColumnCharacterThatDoesNotFitGoesToTheNextRow) {
  Console c;
  c << std::string(79, 'a') << sjis("図") << "b";
  EXPECT_EQ(c.row(1), std::string(79, 'a'));
  EXPECT_EQ(c.at(80, 1).kind, CellKind::empty);
  EXPECT_EQ(c.row(2), "図b");
  EXPECT_EQ(c.at(1, 2).kind, CellKind::wide_left);

  // The transform menu at column 53 runs past the edge: its rows wrap.
  Console d;
  d << at(1, 53) << kTopLeft << repeat(kHorizontal, 26) << kTopRight;
  EXPECT_EQ(d.at(80, 1).code, 0x8644);
  EXPECT_EQ(d.row(2), "┐");
}

TEST(ConsoleDecoder, PastTheLastRowTheScreenScrolls) {
  Console c;
  for (int i = 1; i <= 26; ++i) c << "L" + std::to_string(i) + (i < 26 ? "\r\n" : "");
  EXPECT_EQ(c.row(1), "L2");
  EXPECT_EQ(c.row(24), "L25");
  EXPECT_EQ(c.row(25), "L26");
  EXPECT_EQ(c.screen.cursor_row, 25);

  // Wrapping on the last row scrolls too; a bare LF keeps the column.
  Console d;
  d << at(25, 1) << std::string(81, 'w');
  EXPECT_EQ(d.row(24), std::string(80, 'w'));
  EXPECT_EQ(d.row(25), "w");
  d << "\nz";
  EXPECT_EQ(d.row(23), std::string(80, 'w'));
  EXPECT_EQ(d.row(25), " z");
}

TEST(ConsoleDecoder, WritingTheLastCellDoesNotScroll) {
  Console c;
  c << "top" << at(25, 80) << "q";
  EXPECT_EQ(c.row(1), "top");
  EXPECT_EQ(c.at(80, 25).code, 'q');
}

TEST(ConsoleDecoder, InvalidBytesShowTheReplacement) {
  struct Case {
    std::string bytes;
    std::string row;
    int cursor_col;
  } const cases[] = {
      {"a\x80z", "a□z", 4},
      {"a\xA0z", "a□z", 4},
      {"\xFD\xFE\xFF", "□□□", 4},
      {"\x85\x40z", "□z", 4},    // a pair with no character: two columns
      {"\x82\rz", "z", 2},        // lead byte broken by CR: the CR still works
      {"\x82 z", "□ z", 4},       // lead byte before a byte that is no trail byte
      {"\x82" "a", "Ｂ", 3},      // 'a' is a trail byte: the pair is one character
      {"\x82\033[7mz", "□z", 3},  // lead byte before a sequence
  };
  for (const Case& k : cases) {
    Console c;
    c << k.bytes;
    EXPECT_EQ(c.row(1), k.row) << testing::PrintToString(k.bytes);
    EXPECT_EQ(c.screen.cursor_col, k.cursor_col) << testing::PrintToString(k.bytes);
  }
  Console c;
  c << "a\x80";
  EXPECT_EQ(c.at(2, 1).code, kReplacementCode);
}

TEST(ConsoleDecoder, OverwritingHalfOfAWideCharacterLeavesNoOrphan) {
  struct Case {
    int col;
    std::string text;
    std::string row;
  } const cases[] = {
      {2, "x", " xいう"},   // over the right half of あ
      {3, "y", "あy う"},   // over the left half of い
      {2, "図", " 図 う"},  // straddling two characters
      {1, "図", "図いう"},  // exactly over one
  };
  for (const Case& k : cases) {
    Console c;
    c << sjis("あいう") << at(1, k.col) << sjis(k.text);
    EXPECT_EQ(c.row(1), k.row) << k.col << " " << k.text;
    for (int col = 1; col <= 6; ++col) {
      const Cell& cell = c.at(col, 1);
      if (cell.kind == CellKind::wide_left) {
        EXPECT_EQ(c.at(col + 1, 1).kind, CellKind::wide_right) << col;
      }
      if (cell.kind == CellKind::wide_right) {
        EXPECT_EQ(c.at(col - 1, 1).kind, CellKind::wide_left) << col;
      }
    }
  }
  // Erasing to the end of the line from the right half of a character.
  Console c;
  c << sjis("あいう") << at(1, 4) << "\033[K";
  EXPECT_EQ(c.row(1), "あ");
  EXPECT_EQ(c.at(3, 1).kind, CellKind::single);
}

TEST(ConsoleDecoder, ClearHomesTheCursor) {
  Console c;
  c << at(10, 30) << "abc" << "\033[2J" << "x";
  EXPECT_EQ(c.screen.dump_utf8(), "x");
  EXPECT_EQ(c.at(1, 1).code, 'x');
  EXPECT_EQ(c.screen.cursor_col, 2);
  EXPECT_EQ(c.screen.cursor_row, 1);
  EXPECT_EQ(c.at(30, 10).kind, CellKind::empty);
}

TEST(ConsoleDecoder, CursorPlacementIsRowFirst) {
  struct Case {
    std::string seq;
    int col, row;
  } const cases[] = {
      {"\033[9;10H", 10, 9}, {"\033[9;10f", 10, 9}, {"\033[H", 1, 1},      {"\033[5H", 1, 5},
      {"\033[;7H", 7, 1},    {"\033[99;99H", 80, 25}, {"\033[0;0H", 1, 1}, {"\033[25;80H", 80, 25},
  };
  for (const Case& k : cases) {
    Console c;
    c << at(3, 3) << k.seq << "#";
    EXPECT_EQ(c.at(k.col, k.row).code, '#') << testing::PrintToString(k.seq);
  }
}

TEST(ConsoleDecoder, CursorMovesStopAtTheEdges) {
  struct Case {
    std::string seq;
    int col, row;
  } const cases[] = {
      {"\033[A", 10, 9},  {"\033[3A", 10, 7},   {"\033[99A", 10, 1}, {"\033[B", 10, 11},
      {"\033[99B", 10, 25}, {"\033[C", 11, 10}, {"\033[5C", 15, 10}, {"\033[99C", 80, 10},
      {"\033[D", 9, 10},  {"\033[99D", 1, 10},  {"\r", 1, 10},       {"\b", 9, 10},
      {"\t", 17, 10},     {"\033[s\033[1;1H\033[u", 10, 10},
  };
  for (const Case& k : cases) {
    Console c;
    c << at(10, 10) << k.seq;
    EXPECT_EQ(c.screen.cursor_col, k.col) << testing::PrintToString(k.seq);
    EXPECT_EQ(c.screen.cursor_row, k.row) << testing::PrintToString(k.seq);
  }
  Console c;
  c << "\b\b";
  EXPECT_EQ(c.screen.cursor_col, 1);
  c << std::string(78, 'a') << "\t";
  EXPECT_EQ(c.screen.cursor_col, 80);
}

TEST(ConsoleDecoder, BackspaceEchoEditing) {
  Console c;
  c << "ab\b\bc";
  EXPECT_EQ(c.row(1), "cb");
  // Erasing the character in the last column, as line editing does.
  Console d;
  d << std::string(80, 'k') << "\b \b";
  EXPECT_EQ(d.row(1), std::string(79, 'k'));
  EXPECT_EQ(d.screen.cursor_col, 80);
  EXPECT_EQ(d.screen.cursor_row, 1);
  d << "m";
  EXPECT_EQ(d.row(1), std::string(79, 'k') + "m");
  EXPECT_EQ(d.row(2), "");
}

TEST(ConsoleDecoder, EraseInScreenAndLine) {
  // Screen: rows 1..3 full of their digit; the cursor at row 2, column 5.
  struct Case {
    std::string seq;
    std::string r1, r2, r3;
  } const cases[] = {
      {"\033[K", "1111111111", "2222", "3333333333"},
      {"\033[0K", "1111111111", "2222", "3333333333"},
      {"\033[1K", "1111111111", "     22222", "3333333333"},
      {"\033[2K", "1111111111", "", "3333333333"},
      {"\033[J", "1111111111", "2222", ""},
      {"\033[0J", "1111111111", "2222", ""},
      {"\033[1J", "", "     22222", "3333333333"},
  };
  for (const Case& k : cases) {
    Console c;
    c << std::string(10, '1') << "\r\n" << std::string(10, '2') << "\r\n" << std::string(10, '3') << at(2, 5) << k.seq;
    EXPECT_EQ(c.row(1), k.r1) << testing::PrintToString(k.seq);
    EXPECT_EQ(c.row(2), k.r2) << testing::PrintToString(k.seq);
    EXPECT_EQ(c.row(3), k.r3) << testing::PrintToString(k.seq);
    EXPECT_EQ(c.screen.cursor_col, 5);
    EXPECT_EQ(c.screen.cursor_row, 2);
  }
}

TEST(ConsoleDecoder, Attributes) {
  struct Case {
    std::string seq;
    uint8_t attr;
  } const cases[] = {
      {"\033[7;34m", kAttrReverse | 1},           {"\033[7;31m", kAttrReverse | 2},
      {"\033[7;35m", kAttrReverse | 3},           {"\033[7;32m", kAttrReverse | 4},
      {"\033[7;36m", kAttrReverse | 5},           {"\033[7;33m", kAttrReverse | 6},
      {"\033[7;37m", kAttrReverse | 7},           {"\033[5;7;31m", kAttrBlink | kAttrReverse | 2},
      {"\033[5;7;35m", kAttrBlink | kAttrReverse | 3}, {"\033[7;34m\033[m", kAttrNormal},
      {"\033[5;7;31m\033[0m", kAttrNormal},       {"\033[4m", kAttrUnderline | 7},
      {"\033[7;31m\033[32m", 4},                  // a new sequence starts from normal
      {"\033[5;7;31m\033[7;33m", kAttrReverse | 6},  // blink does not carry over
  };
  for (const Case& k : cases) {
    Console c;
    c << k.seq << "Z";
    EXPECT_EQ(c.at(1, 1).attr, k.attr) << testing::PrintToString(k.seq);
    EXPECT_EQ(c.decoder.attribute(), k.attr);
  }
}

TEST(ConsoleDecoder, TextCursorAndFunctionKeyLineSwitches) {
  Console c;
  c << "\033[>5h";
  EXPECT_FALSE(c.screen.cursor_visible);
  c << "\033[>5l";
  EXPECT_TRUE(c.screen.cursor_visible);
  c << "\033[?25l";
  EXPECT_FALSE(c.screen.cursor_visible);
  c << "\033[?25h";
  EXPECT_TRUE(c.screen.cursor_visible);
  c << "\033[>1h";
  EXPECT_FALSE(c.screen.fkey_line_visible);
  EXPECT_TRUE(c.screen.cursor_visible);
  c << "\033[>1l";
  EXPECT_TRUE(c.screen.fkey_line_visible);
  EXPECT_EQ(c.screen.dump_utf8(), "");
}

TEST(ConsoleDecoder, UnknownSequencesAreIgnored) {
  const std::string cases[] = {
      "\033[12;34z", "\033[>3h", "\033[5n", "\033(B", "\033]0;title\007", "\033]2;t\033\\",
      "\033[" + std::string(300, '1') + "m",  // far too long: dropped
      "\033[3q",
  };
  for (const std::string& seq : cases) {
    Console c;
    c << "a" << seq << "b";
    EXPECT_EQ(c.row(1), "ab") << testing::PrintToString(seq);
    EXPECT_EQ(c.decoder.attribute(), kAttrNormal) << testing::PrintToString(seq);
    EXPECT_TRUE(c.screen.cursor_visible);
  }
}

TEST(ConsoleDecoder, UnknownSequencesAreReportedOnlyInTheDebugSetting) {
  auto stderr_of = [](const char* debug) {
    if (debug) {
      setenv("PC98_DEBUG", debug, 1);
    } else {
      unsetenv("PC98_DEBUG");
    }
    char* buf = nullptr;
    size_t len = 0;
    FILE* capture = open_memstream(&buf, &len);
    FILE* saved = stderr;
    stderr = capture;
    Console c;
    c << "\033[5n\033[2Jok";
    stderr = saved;
    std::fclose(capture);
    std::string out(buf, len);
    std::free(buf);
    unsetenv("PC98_DEBUG");
    return out;
  };
  EXPECT_NE(stderr_of("1").find("ESC[5n"), std::string::npos);
  EXPECT_EQ(stderr_of("1").find("2J"), std::string::npos);  // known ones are not reported
  EXPECT_EQ(stderr_of(nullptr), "");
  EXPECT_EQ(stderr_of("0"), "");
}

TEST(ConsoleDecoder, ResetForgetsAPendingSequenceAndLeadByte) {
  Console c;
  c << "\033[7;3";
  c.decoder.reset();
  c << "1mx";
  EXPECT_EQ(c.row(1), "1mx");
  Console d;
  d << "\033[7m\x82";
  d.decoder.reset();
  d << "\xA0";
  EXPECT_EQ(d.at(1, 1).code, kReplacementCode);
  EXPECT_EQ(d.screen.cursor_col, 2);
  EXPECT_EQ(d.decoder.attribute(), kAttrNormal);
}

TEST(RuledPieces, Widths) {
  // The half-width row 0x8643 .. 0x868F (no trail byte 0x7F), the
  // full-width row 0x86A2 .. 0x86ED.
  for (uint16_t code : {0x8643, 0x8644, 0x867E, 0x8680, 0x868F}) EXPECT_EQ(ruled_piece_width(code), 1) << std::hex << code;
  for (uint16_t code : {0x86A2, 0x86A3, 0x86A5, 0x86B1, 0x86B5, 0x86B9, 0x86BD, 0x86ED})
    EXPECT_EQ(ruled_piece_width(code), 2) << std::hex << code;
  for (uint16_t code : {0x8642, 0x867F, 0x8690, 0x86A1, 0x86EE, 0x849F, 0x82A0, 0x0044})
    EXPECT_EQ(ruled_piece_width(code), 0) << std::hex << code;
}

TEST(TextScreen, RowsAndDumpAsUtf8) {
  TextScreen s;
  EXPECT_EQ(s.dump_utf8(), "");
  s.at(3, 2) = Cell{CellKind::single, 'x', kAttrNormal};
  s.at(1, 4) = Cell{CellKind::wide_left, 0x82A0, kAttrNormal};
  s.at(2, 4) = Cell{CellKind::wide_right, 0x82A0, kAttrNormal};
  s.at(3, 4) = Cell{CellKind::single, ' ', kAttrReverse | 1};  // a blank is trimmed
  EXPECT_EQ(s.row_utf8(2), "  x");
  EXPECT_EQ(s.row_utf8(4), "あ");
  EXPECT_EQ(s.dump_utf8(), "\n  x\n\nあ");
  s.scroll_up();
  EXPECT_EQ(s.dump_utf8(), "  x\n\nあ");
  s.clear();
  EXPECT_EQ(s.dump_utf8(), "");
  EXPECT_EQ(s.row_utf8(0), "");
  EXPECT_EQ(s.row_utf8(26), "");
}

}  // namespace
