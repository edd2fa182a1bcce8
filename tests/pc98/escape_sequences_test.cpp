// The three readers of console streams (the text screen's decoder, the
// translation for a real terminal, the shell's terminal) take escape
// sequences apart the same way, broken and cancelled ones included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc98/console_decoder.h"
#include "pc98/escape_parser.h"
#include "pc98/shell_terminal.h"
#include "pc98/terminal_out.h"
#include "pc98/text_screen.h"
#include "tests/pc98/pc98_test_util.h"

using namespace pc98;

namespace {

std::string screen_row(const std::string& bytes) {
  TextScreen screen;
  ConsoleDecoder decoder(screen);
  decoder.write(bytes);
  return screen.row_utf8(1);
}

std::string terminal(const std::string& bytes) {
  TerminalTranslator t;
  return t.translate(bytes.data(), bytes.size());
}

// Row 1 of the shell's terminal after the bytes, given all at once or one
// at a time.
std::string shell_row(const std::string& bytes, bool bytewise) {
  return pc98_test::shell_terminal_shows(bytes, bytewise).row_utf8(1);
}

struct Case {
  const char* what;
  std::string in;
  std::string row;       // row 1 of the text screen
  std::string terminal;  // what the terminal is sent
  // Row 1 of the shell's terminal where it differs: as a VT100, it ends a
  // control string at CAN.
  const char* shell_row = nullptr;
};

const Case kCases[] = {
    {"CAN cancels a CSI", "ab\x1B[3\x18X", "abX", "abX"},
    {"SUB cancels a CSI", "ab\x1B[3\x1AX", "abX", "abX"},
    {"CAN right after ESC", "ab\x1B\x18X", "abX", "abX"},
    {"CAN after an intermediate", "ab\x1B(\x18X", "abX", "abX"},
    {"CAN between parameters", "ab\x1B[1;\x18" "5Hc", "ab5Hc", "ab5Hc"},
    {"a control inside a CSI is carried out", "ab\x1B[\r1Cc", "ac", "ab\r\x1B[1Cc"},
    {"ESC abandons the unfinished sequence", "a\x1B\x1B[1Cb", "a b", "a\x1B[1Cb"},
    {"far too long: dropped", "a\x1B[" + std::string(300, '1') + "mb", "ab", "ab"},
    {"CAN inside a window title is part of it", "a\x1B]0;t\x18x\x07" "b", "ab", "a\x1B]0;t\x18x\x07" "b", "axb"},
    {"a title ended by ESC \\", "a\x1B]2;t\x1B\\b", "ab", "a\x1B]2;t\x1B\\b"},
    {"CAN outside a sequence shows nothing", "a\x18" "b", "ab", "a\x18" "b"},
};

TEST(EscapeSequences, TextScreenTerminalAndShellAgree) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(screen_row(c.in), c.row);
    EXPECT_EQ(terminal(c.in), c.terminal);
    // What the terminal is sent shows the same row as the bytes themselves,
    // and so does the shell's terminal.
    EXPECT_EQ(screen_row(terminal(c.in)), c.row);
    EXPECT_EQ(shell_row(c.in, false), c.shell_row ? c.shell_row : c.row);
  }
}

TEST(EscapeSequences, SplitAcrossWritesIsTheSame) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TerminalTranslator t;
    std::string to_terminal;
    for (char b : c.in) to_terminal += t.translate(&b, 1);
    EXPECT_EQ(to_terminal, c.terminal);
    EXPECT_EQ(shell_row(c.in, true), c.shell_row ? c.shell_row : c.row);
  }
}

TEST(EscapeParser, EventsOfAStream) {
  const std::string in = "a\x1B[5;7m\x1B" "7\x1B]0;t\x07\x1B[1\n\x82";
  EscapeParser p;
  std::vector<std::string> got;
  for (char ch : in) {
    EscapeEvent e;
    if (!p.put(static_cast<uint8_t>(ch), e)) continue;
    switch (e.kind) {
      case EscapeEvent::Kind::print: got.push_back("print " + std::to_string(e.byte)); break;
      case EscapeEvent::Kind::control: got.push_back("control " + std::to_string(e.byte)); break;
      case EscapeEvent::Kind::start: got.push_back("start"); break;
      case EscapeEvent::Kind::csi: got.push_back("csi " + *e.seq); break;
      case EscapeEvent::Kind::esc: got.push_back("esc " + *e.seq); break;
      case EscapeEvent::Kind::osc: got.push_back("osc " + *e.seq); break;
      case EscapeEvent::Kind::abandoned: got.push_back("abandoned " + *e.seq); break;
    }
  }
  const std::vector<std::string> want = {"print 97", "start", "csi [5;7m", "start", "esc 7", "start",
                                         "osc ]0;t\x07", "start", "control 10"};
  EXPECT_EQ(got, want);
  EXPECT_TRUE(p.in_sequence());  // "ESC[1" waits for its final byte; 0x82 is inside it
}

}  // namespace
