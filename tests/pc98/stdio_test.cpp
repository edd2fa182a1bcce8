// The program's stdout and stdin on the machine's console: DOS line ends,
// lines typed with echo and BS editing, and the C library's reading rules.
#include <stdio_ext.h>

#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "pc98/conio.h"
#include "pc98/machine.h"
#include "screen/mouse.h"
#include "tests/pc98/pc98_test_util.h"
#include "tests/support/harness.h"

using namespace testing_support;

namespace {

// Runs C stdio and conio calls against a machine booted inside the test process. A boot script
// supplies the input, either as whole lines ("type") or as single keys ("keys", "key"), and the
// tests compare what scanf, fgets-style reads and getch return with what stands on the text
// screen. Input left unread stays pending for the next read, so the order of reads within a test
// matters. A read that needs more than the script holds throws ScriptUsedUp instead of waiting.
std::string read_word() {
  char buf[20] = {};
  EXPECT_EQ(std::scanf("%19s", buf), 1);
  return buf;
}

}  // namespace

TEST(Stdio, WordReadLeavesTheRestOfTheLineForTheNextRead) {
  boot_in_process("type cat.tex dog.tex\n");
  EXPECT_EQ(read_word(), "cat.tex");
  // The second word comes from the same line: the script is not read again.
  EXPECT_EQ(read_word(), "dog.tex");
  // Only the line end is left, which %s skips as white space, so scanf asks for more input and the
  // script has none.
  EXPECT_THROW(read_word(), pc98::ScriptUsedUp);
}

TEST(Stdio, PurgeDiscardsWhatIsPending) {
  boot_in_process("type aaa bbb\ntype ccc\n");
  EXPECT_EQ(read_word(), "aaa");
  // Drops " bbb" and its line end from stdin's buffer; without it the next word would be "bbb".
  __fpurge(stdin);
  EXPECT_EQ(read_word(), "ccc");
}

TEST(Stdio, WordLongerThanTheFieldIsSplit) {
  boot_in_process("type abcdefghijklmnopqrstuvwxyz\n");
  // %19s stops after 19 of the 26 letters, a to s, and the other 7 stay in the stream for the
  // second read.
  EXPECT_EQ(read_word(), "abcdefghijklmnopqrs");
  EXPECT_EQ(read_word(), "tuvwxyz");
}

TEST(Stdio, DoublesAreReadWithPercentLf) {
  boot_in_process("type 3.25\ntype   -1e2 7\n");
  double a = 0, b = 0, c = 0;
  ASSERT_EQ(std::scanf("%lf", &a), 1);
  // Skips the leading blanks of the second line; the 7 behind -1e2 is left for the third call.
  ASSERT_EQ(std::scanf("%lf", &b), 1);
  ASSERT_EQ(std::scanf("%lf", &c), 1);
  EXPECT_DOUBLE_EQ(a, 3.25);
  EXPECT_DOUBLE_EQ(b, -100.0);
  EXPECT_DOUBLE_EQ(c, 7.0);
}

TEST(Stdio, EmptyTypedLineIsAnEmptyLine) {
  boot_in_process("type\ntype x\n");
  EXPECT_EQ(pc98_test::stdin_line(), "\n");
  EXPECT_EQ(pc98_test::stdin_line(), "x\n");
}

// The two expectations differ in encoding: line holds the Shift-JIS bytes the program gets, row
// the UTF-8 form of the screen text.
struct EditCase {
  const char* script;
  const char* line;  // what fgets returns
  const char* row;   // the echo on the text screen
};

class LineEditing : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineEditing, KeysAreEchoedAndBsDeletes) {
  const EditCase& c = GetParam();
  boot_in_process(c.script);
  EXPECT_EQ(pc98_test::stdin_line(), c.line);
  EXPECT_EQ(text_row(1), c.row);
  // Enter moved the cursor to the start of the next row.
  EXPECT_EQ(pc98::Machine::get().text().cursor_row, 2);
  EXPECT_EQ(pc98::Machine::get().text().cursor_col, 1);
}

// BS on an empty line does nothing, so "ab" with three BS and then q gives "q". One BS removes a
// whole character, also one of two bytes: あ goes completely and い arrives as 82 A2. ESC adds
// nothing to the line, and key 0x0D ends it like ENTER.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineEditing,
    ::testing::Values(EditCase{"keys abx\nkey BS\nkeys c\nkey ENTER\n", "abc\n", "abc"},
                      EditCase{"key BS\nkeys z\nkey ENTER\n", "z\n", "z"},
                      EditCase{"keys ab\nkey BS\nkey BS\nkey BS\nkeys q\nkey ENTER\n", "q\n", "q"},
                      EditCase{"keys k\nkey 0x0D\n", "k\n", "k"},
                      EditCase{"keys a\nkey ESC\nkeys b\nkey ENTER\n", "ab\n", "ab"},
                      EditCase{"keys xあ\nkey BS\nkeys い\nkey ENTER\n", "x\x82\xA2\n", "xい"},
                      EditCase{"keys ｱ\nkey BS\nkeys ﾝ\nkey ENTER\n", "\xDD\n", "ﾝ"},
                      EditCase{"type cat.tex\n", "cat.tex\n", "cat.tex"}));

TEST(Stdio, KeysTypedBeforeAWholeLineComeFirst) {
  // Keys already in the buffer begin the line; the typed line ends it.
  boot_in_process("keys ab\ntype cd\n");
  // getch takes the a out of the key buffer, so the line read next is made of b and cd.
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(pc98_test::stdin_line(), "bcd\n");
}

TEST(Stdio, EchoFollowsThePrompt) {
  boot_in_process("type cat.tex\n");
  std::printf("%s", sjis("ファイル名？==>").c_str());
  EXPECT_EQ(read_word(), "cat.tex");
  EXPECT_EQ(text_row(1), "ファイル名？==>cat.tex");
}

TEST(Stdio, NewlineOfStdoutIsCrLfAndOfCprintfABareLineFeed) {
  boot_in_process();
  std::printf("ab\ncd");
  EXPECT_EQ(text_row(1), "ab");
  EXPECT_EQ(text_row(2), "cd");
  gotoxy(1, 5);
  // The bare line feed goes down but keeps the column: after "ab" the cursor is in column 3, so
  // "cd" follows two blanks.
  cprintf("ab\ncd");
  EXPECT_EQ(text_row(5), "ab");
  EXPECT_EQ(text_row(6), "  cd");
}

TEST(Stdio, OutputThroughStdoutAndCprintfStaysInOrder) {
  boot_in_process();
  std::printf("12");
  // Nothing is flushed between the calls, so text held back in stdout's buffer would show up here
  // as a wrong order.
  cprintf("34");
  std::fputs("56", stdout);
  EXPECT_EQ(text_row(1), "123456");
}

TEST(Stdio, GetchDoesNotEcho) {
  boot_in_process("key a\n");
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(text_dump(), "");
}

// The runner's messages between tests stay off a screen that a suite shares.
class SharedMachine : public ::testing::Test {
 protected:
  // Boots once for the suite, not per test, so the second test still finds the screen of the
  // first.
  static void SetUpTestSuite() { boot_in_process(""); }
};

TEST_F(SharedMachine, FirstTestWrites) {
  std::printf("first");
  EXPECT_EQ(text_row(1), "first");
}

TEST_F(SharedMachine, SecondTestSeesNoRunnerMessages) {
  const std::string screen = text_dump();
  EXPECT_EQ(screen.find("OK ]"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("RUN"), std::string::npos) << screen;
}

TEST(Reboot, StartsAfreshAndKeepsReferencesToTheMachineGood) {
  boot_in_process("type aaa bbb\nkey x\n");
  EXPECT_EQ(read_word(), "aaa");  // "bbb" is left pending
  std::printf("old text");
  // Taken before the second boot and used after it: the boot has to reset these objects in place,
  // not replace them.
  const auto& mouse = pc98::Machine::get().mouse();
  const auto& text = pc98::Machine::get().text();
  pc98::Machine::get().mouse().shown = true;

  boot_in_process("type ccc\nmouse 5 6\n");
  EXPECT_FALSE(mouse.shown);
  EXPECT_EQ(text.row_utf8(1), "");
  int16_t x, y;
  bool l, r;
  mouse_read(&x, &y, &l, &r);
  EXPECT_EQ(mouse.x, 5);
  EXPECT_EQ(mouse.y, 6);
  EXPECT_EQ(read_word(), "ccc") << "nothing typed for the last machine is read";
  // The "key x" of the first script was never read and must be gone too.
  EXPECT_THROW(getch(), pc98::ScriptUsedUp);
}
