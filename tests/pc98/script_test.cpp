// The headless script: what each line reads as, which lines are refused, and
// how the machine walks the timeline as the program asks for input.
#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include "pc98/conio.h"
#include "pc98/keycodes.h"
#include "pc98/machine.h"
#include "pc98/script.h"
#include "screen/bios.h"
#include "screen/mouse.h"
#include "tests/pc98/pc98_test_util.h"
#include "tests/support/harness.h"

using namespace testing_support;
using pc98::ScriptItem;

namespace {

// A failed parse is reported with the parser's message but does not stop the test, since
// EXPECT_TRUE carries on. Callers therefore assert the number of items before they index into the
// result.
std::vector<ScriptItem> parse_ok(const std::string& text) {
  std::vector<ScriptItem> items;
  std::string error;
  EXPECT_TRUE(pc98::parse_script(text, items, error)) << error;
  return items;
}

// Bit n stands for key code n, the same layout as an item's `held` set. bitset::set throws on a
// code of 128 or more, so a bad code can't pass unnoticed.
std::bitset<128> held_of(std::initializer_list<int> codes) {
  std::bitset<128> h;
  for (int c : codes) h.set(c);
  return h;
}

// The buttons are ints rather than bools so that a poll can be written as four plain numbers, such
// as Poll{3, 4, 1, 0} for the left button held at 3,4. The defaulted comparison is what EXPECT_EQ
// uses.
struct Poll {
  int x, y, left, right;
  bool operator==(const Poll&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of Poll.
std::ostream& operator<<(std::ostream& o, const Poll& p) {
  return o << "(" << p.x << "," << p.y << " L" << p.left << " R" << p.right << ")";
}

// Makes exactly one mouse_read call, which uses up one poll of the script. Tests must count their
// calls, even those whose result they drop. ScriptUsedUp passes straight through to the caller.
Poll poll() {
  int16_t x, y;
  bool l, r;
  mouse_read(&x, &y, &l, &r);
  return {x, y, l, r};
}

}  // namespace

// The optional words after the coordinates are buttons and a poll count. Without them no button is
// down and the item lasts one poll. Coordinates may be negative, and a trailing comment is
// dropped.
TEST(ScriptParse, MouseItems) {
  auto items = parse_ok("mouse 10 20\nmouse 639 399 left right x3\nmouse -5 7 right  # comment\n");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].kind, ScriptItem::Kind::mouse);
  EXPECT_EQ(items[0].x, 10);
  EXPECT_EQ(items[0].y, 20);
  EXPECT_FALSE(items[0].left);
  EXPECT_FALSE(items[0].right);
  EXPECT_EQ(items[0].polls, 1);
  EXPECT_TRUE(items[1].left);
  EXPECT_TRUE(items[1].right);
  EXPECT_EQ(items[1].polls, 3);
  EXPECT_EQ(items[2].x, -5);
  EXPECT_FALSE(items[2].left);
  EXPECT_TRUE(items[2].right);
  EXPECT_EQ(items[2].line, 3);
}

struct KeyCase {
  const char* line;
  std::string bytes;  // the keys of the line's one Key item
};

class ScriptKeys : public ::testing::TestWithParam<KeyCase> {};

// Each line must give a single item however many bytes it holds: `keys ab c` is one item with the
// text "ab c", its blank included.
TEST_P(ScriptKeys, KeyWordsGiveTheseBytes) {
  auto items = parse_ok(GetParam().line);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, ScriptItem::Kind::key);
  EXPECT_EQ(items[0].text, GetParam().bytes);
}

// Scripts are UTF-8 and items hold Shift-JIS, so one character such as あ is a single key of two
// bytes. Key names match in either case (ESC, esc). A lone 0 is the digit, while 0x41 is a byte
// value. A # that begins the argument is a key and starts no comment.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptKeys,
    ::testing::Values(KeyCase{"key y", "y"}, KeyCase{"key ESC", "\x1B"}, KeyCase{"key esc", "\x1B"},
                      KeyCase{"key ENTER", "\r"}, KeyCase{"key BS", "\b"}, KeyCase{"key TAB", "\t"},
                      KeyCase{"key SPACE", " "}, KeyCase{"key 0x41", "A"}, KeyCase{"key 0xdd", "\xDD"},
                      KeyCase{"key ﾝ", "\xDD"}, KeyCase{"key ｱ", "\xB1"}, KeyCase{"key あ", "\x82\xA0"},
                      KeyCase{"key #", "#"}, KeyCase{"key 0", "0"}, KeyCase{"keys ab c", "ab c"},
                      KeyCase{"keys #1", "#1"}, KeyCase{"keys ｙ", "\x82\x99"}));

// Just one blank after the keyword is eaten, so the second blank of the third line stays in its
// text. The carriage return of a CRLF line end is removed. A bare `type` still makes an item, an
// empty typed line.
TEST(ScriptParse, TypeTakesTheRestOfTheLineLiterally) {
  auto items = parse_ok("type cat.tex\ntype\ntype  two  blanks # not a comment\r\ntype データ\n");
  ASSERT_EQ(items.size(), 4u);
  for (const auto& it : items) EXPECT_EQ(it.kind, ScriptItem::Kind::type);
  EXPECT_EQ(items[0].text, "cat.tex");
  EXPECT_EQ(items[1].text, "");
  EXPECT_EQ(items[2].text, " two  blanks # not a comment");
  EXPECT_EQ(items[3].text, sjis("データ"));
}

TEST(ScriptParse, HeldKeysOfKeysAndHolds) {
  auto items = parse_ok(
      "key 1 held ESC\n"
      "hold Z q\n"
      "key 2\n"
      "keys 3\n"
      "key 4 held\n"
      "hold\n"
      "key 5\n");
  // Both `hold` lines are items of their own, at indexes 1 and 5, so five key lines give seven
  // items.
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[0].held, held_of({pc98::kKeyEsc}));
  EXPECT_EQ(items[1].kind, ScriptItem::Kind::hold);
  EXPECT_EQ(items[1].held, held_of({pc98::kKeyZ, pc98::kKeyQ}));
  // Keys without a held list carry the hold in force at their place.
  EXPECT_EQ(items[2].held, held_of({pc98::kKeyZ, pc98::kKeyQ}));
  EXPECT_EQ(items[3].held, held_of({pc98::kKeyZ, pc98::kKeyQ}));
  // `held` with nothing after it is an empty list, not a missing one: it overrides the hold of Z
  // and Q still in force here.
  EXPECT_EQ(items[4].held, held_of({}));
  EXPECT_EQ(items[6].held, held_of({}));
}

TEST(ScriptParse, CommentsAndBlankLinesAreSkipped) {
  auto items = parse_ok("# a script\n\n   \n\t# indented\nkey q # quit\n");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, "q");
  EXPECT_EQ(items[0].line, 5);
}

struct BadCase {
  const char* text;
  const char* prefix;  // the start of the message
};

class ScriptRefused : public ::testing::TestWithParam<BadCase> {};

TEST_P(ScriptRefused, WithTheLineNumber) {
  // The vector starts with one item so that both a parser that clears it and one that adds items
  // before it fails would change the size checked below.
  std::vector<ScriptItem> items = parse_ok("key a\n");
  std::string error;
  EXPECT_FALSE(pc98::parse_script(GetParam().text, items, error));
  // Searching backwards from position 0 can match only at the start, so this is a "starts with"
  // test.
  EXPECT_EQ(error.rfind(GetParam().prefix, 0), 0u) << error;
  EXPECT_GT(error.size(), std::string(GetParam().prefix).size()) << "the message says what is wrong";
  EXPECT_EQ(items.size(), 1u) << "a refused script hands back nothing";
}

// Command words must be in lower case (`Mouse` is refused), unlike key names. The last two cases
// check the counting: comments and blank lines count, a CRLF is one line end, and of two bad lines
// (4 and 5) the first is reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptRefused,
    ::testing::Values(BadCase{"mouse 10", "script line 1: "}, BadCase{"mouse a 1", "script line 1: "},
                      BadCase{"mouse 1 2 middle", "script line 1: "}, BadCase{"mouse 1 2 x0", "script line 1: "},
                      BadCase{"mouse 1 2 x", "script line 1: "}, BadCase{"mouse 1 99999", "script line 1: "},
                      BadCase{"key", "script line 1: "}, BadCase{"key ab", "script line 1: "},
                      BadCase{"key 1 held NOPE", "script line 1: "}, BadCase{"key 1 with ESC", "script line 1: "},
                      BadCase{"keys", "script line 1: "}, BadCase{"hold FOO", "script line 1: "},
                      BadCase{"click 1 2", "script line 1: "}, BadCase{"type \xFF", "script line 1: "},
                      BadCase{"Mouse 1 2", "script line 1: "},
                      BadCase{"# fine\n\nkey a\nmouse 1\nbogus\n", "script line 4: "},
                      BadCase{"key a\r\nkey b\r\nkey\r\n", "script line 3: "}));

// Bounds: a line past 1 MB and a script past 64 MB are refused with the
// line where the bound is passed, without the items being built.
TEST(ScriptParse, OverlongLinesAndScriptsAreRefused) {
  const std::string long_keys = "keys " + std::string(pc98::kScriptLineMaxBytes, 'a') + "\n";
  // The five bytes of `keys ` and kScriptLineMaxBytes - 6 letters make kScriptLineMaxBytes - 1
  // bytes before the line end. `long_keys` has five bytes more than the bound.
  const std::string fits = "keys " + std::string(pc98::kScriptLineMaxBytes - 6, 'a') + "\n";  // 1 MB with its keyword
  ASSERT_EQ(fits.size() - 1, pc98::kScriptLineMaxBytes - 1);
  std::vector<ScriptItem> items;
  std::string error;
  EXPECT_TRUE(pc98::parse_script(fits, items, error)) << error;
  EXPECT_FALSE(pc98::parse_script("key a\n" + long_keys, items, error));
  EXPECT_EQ(error.rfind("script line 2: ", 0), 0u) << error;
  // Three megabytes are far below the bound of a whole script, so it is the line's bound that must
  // refuse this, without a line end ever being found.
  EXPECT_FALSE(pc98::parse_script(std::string(3u << 20, '\0'), items, error)) << "no line end at all";
  EXPECT_EQ(error.rfind("script line 1: ", 0), 0u) << error;

  // 64 lines of just under 1 MB are 64 MB less 64 bytes; a 65th passes the bound.
  std::string big;
  // With `# ` and the line end this is kScriptLineMaxBytes bytes, one fewer without the line end,
  // so no line breaks its own bound and only the total can. Being comments, the lines build no
  // items.
  const std::string line = "# " + std::string(pc98::kScriptLineMaxBytes - 3, 'c') + "\n";
  for (int i = 0; i < 64; ++i) big += line;
  ASSERT_LE(big.size(), pc98::kScriptMaxBytes);
  EXPECT_TRUE(pc98::parse_script(big, items, error)) << error;
  big += line;
  EXPECT_FALSE(pc98::parse_script(big, items, error));
  EXPECT_EQ(error.rfind("script line 65: ", 0), 0u) << error;
}

TEST(ScriptParse, AByteOrderMarkAtTheStartIsSkipped) {
  auto items = parse_ok("\xEF\xBB\xBFkey q\n");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, "q");
  std::vector<ScriptItem> refused;
  std::string error;
  EXPECT_FALSE(pc98::parse_script("key q\n\xEF\xBB\xBFkey q\n", refused, error)) << "only at the start";
  EXPECT_EQ(error.rfind("script line 2: ", 0), 0u) << error;
}

// PC98_SCRIPT names the file: an endless one, a directory and a missing one
// end the run with status 2 and one line, before anything runs.
TEST(ScriptFile, EndlessDirectoryAndMissingFilesAreRefused) {
  TempDir dir;
  struct Case {
    std::string path;
    const char* says;
  } cases[] = {
      {"/dev/zero", "script line 1: "},
      {dir.path(), "is a directory"},
      {dir.file("none.txt"), "cannot read"},
  };
  for (const Case& c : cases) {
    RunOptions o;
    o.args = {"/C"};
    o.env = {"PC98_SCRIPT=" + c.path};
    RunResult r = run_program(o);
    EXPECT_EQ(r.status, 2) << c.path << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.path << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

// The timeline, walked by the program's own calls.

TEST(ScriptTimeline, EachMouseItemLastsItsPolls) {
  boot_in_process("mouse 1 2 x2\nmouse 3 4 left\nmouse 5 6 right\n");
  EXPECT_EQ(poll(), (Poll{1, 2, 0, 0}));
  EXPECT_EQ(poll(), (Poll{1, 2, 0, 0}));
  EXPECT_EQ(poll(), (Poll{3, 4, 1, 0}));
  EXPECT_EQ(poll(), (Poll{5, 6, 0, 1}));
  // The three items last 2 + 1 + 1 = 4 polls, so the fifth finds nothing left.
  EXPECT_THROW(poll(), pc98::ScriptUsedUp);
}

// The keys of one `keys` line are read one at a time, with mouse polls and
// other reads in between.
TEST(ScriptTimeline, AKeysLineIsReadKeyByKey) {
  boot_in_process("keys abc\nmouse 3 3\nkey d\n");
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(getch(), 'b');
  EXPECT_EQ(poll(), (Poll{3, 3, 0, 0})) << "the poll passes the rest of the line into the buffer";
  EXPECT_EQ(getch(), 'c');
  EXPECT_EQ(getch(), 'd');
  EXPECT_THROW(getch(), pc98::ScriptUsedUp);
}

// The second poll has to walk past `key a` and `keys bc` to reach the next mouse item. Their bytes
// are kept in script order, and the fourth getch walks on to `key d` once the buffer is empty.
TEST(ScriptTimeline, KeysPassedWhilePollingWaitInTheBuffer) {
  boot_in_process("mouse 0 0\nkey a\nkeys bc\nmouse 5 5\nkey d\n");
  EXPECT_EQ(poll(), (Poll{0, 0, 0, 0}));
  EXPECT_EQ(poll(), (Poll{5, 5, 0, 0}));
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(getch(), 'b');
  EXPECT_EQ(getch(), 'c');
  EXPECT_EQ(getch(), 'd');
  EXPECT_THROW(getch(), pc98::ScriptUsedUp);
}

// A key read may pass a mouse item that no poll has reached. Its position and buttons still take
// effect, but none of its five polls is left over.
TEST(ScriptTimeline, KeyReadPassesMouseItemsAndTheyMoveThePointer) {
  boot_in_process("mouse 7 8 left x5\nkey q\nmouse 9 9 x2\n");
  EXPECT_EQ(getch(), 'q');
  const auto& mouse = pc98::Machine::get().mouse();
  EXPECT_EQ(mouse.x, 7);
  EXPECT_EQ(mouse.y, 8);
  EXPECT_TRUE(mouse.left);
  // The passed item's polls are gone: the next poll is the next item's.
  EXPECT_EQ(poll(), (Poll{9, 9, 0, 0}));
  EXPECT_EQ(poll(), (Poll{9, 9, 0, 0}));
  EXPECT_THROW(poll(), pc98::ScriptUsedUp);
}

// Unlike an item that a key read passes, this one was already begun by a poll. The key read
// between uses up none of its two remaining polls.
TEST(ScriptTimeline, PollsOfTheCurrentItemSurviveAKeyRead) {
  boot_in_process("mouse 1 1 x3\nkey y\nmouse 2 2\n");
  EXPECT_EQ(poll(), (Poll{1, 1, 0, 0}));
  EXPECT_EQ(getch(), 'y');
  EXPECT_EQ(poll(), (Poll{1, 1, 0, 0}));
  EXPECT_EQ(poll(), (Poll{1, 1, 0, 0}));
  EXPECT_EQ(poll(), (Poll{2, 2, 0, 0}));
}

// Each key brings its whole held set, which replaces the one before. bios_key_sense gives a group
// of eight keys as bits: ESC is bit 0 and the key 1 is bit 1 of group 0, so both together read
// 03h.
TEST(ScriptTimeline, HeldKeysComeWithTheirKey) {
  boot_in_process("key 1 held ESC\nkey 2\nkey 3 held ESC 1\n");
  EXPECT_EQ(getch(), '1');
  EXPECT_EQ(bios_key_sense(0), 0x01);
  EXPECT_EQ(getch(), '2');
  EXPECT_EQ(bios_key_sense(0), 0x00);
  EXPECT_EQ(getch(), '3');
  EXPECT_EQ(bios_key_sense(0), 0x03);
}

// A hold waits for the poll that walks past it, so the first poll still sees no key down. Each
// hold replaces the last one: `hold Q ESC` releases Z, and a bare `hold` releases everything.
// Group and bit are the key code divided by 8 and the remainder: Q, 10h, is group 2, bit 0.
TEST(ScriptTimeline, HoldTakesEffectWhenTheWalkPassesIt) {
  boot_in_process("mouse 0 0\nhold Z\nmouse 1 1\nhold Q ESC\nmouse 2 2\nhold\nmouse 3 3\n");
  poll();
  EXPECT_EQ(bios_key_sense(5), 0x00);
  poll();
  EXPECT_EQ(bios_key_sense(5), 0x02);  // Z is key 29h: group 5, bit 1
  poll();
  EXPECT_EQ(bios_key_sense(5), 0x00);
  EXPECT_EQ(bios_key_sense(2), 0x01);  // Q is key 10h
  EXPECT_EQ(bios_key_sense(0), 0x01);
  poll();
  EXPECT_EQ(bios_key_sense(0), 0x00);
  EXPECT_EQ(bios_key_sense(2), 0x00);
}

// The line read moves the pointer on its way to the `type` item, adds the line end that the item's
// text lacks, and leaves the key after it for getch.
TEST(ScriptTimeline, LineReadPassesMouseAndKeyItemsInOrder) {
  boot_in_process("mouse 4 4\ntype name.tex\nkey z\n");
  EXPECT_EQ(pc98_test::stdin_line(), "name.tex\n");
  EXPECT_EQ(pc98::Machine::get().mouse().x, 4);
  EXPECT_EQ(getch(), 'z');
}

// A key read does not take its bytes from a typed line: it goes past to `key k`, and the line is
// kept whole for the next line read.
TEST(ScriptTimeline, TypedLinePassedByAKeyReadWaitsForTheLineRead) {
  boot_in_process("type later\nkey k\n");
  EXPECT_EQ(getch(), 'k');
  EXPECT_EQ(pc98_test::stdin_line(), "later\n");
}

TEST(ScriptTimeline, KeysPassedAfterATypedLineWaitBehindIt) {
  // Both are passed by the second poll; the line reads take them in the
  // order of the script.
  boot_in_process("mouse 1 1\ntype first\nkeys xy\nkey ENTER\nmouse 2 2\n");
  poll();
  poll();
  EXPECT_EQ(pc98_test::stdin_line(), "first\n");
  // The buffered x, y and the carriage return of ENTER form this second line, whose end fgets
  // gives as a newline.
  EXPECT_EQ(pc98_test::stdin_line(), "xy\n");
}

// Each boot starts a new timeline. Items of the wrong kind don't satisfy a read: a poll runs past
// a lone key, and a line read past a lone mouse item, to the end of the script.
TEST(ScriptTimeline, UsedUpOnEveryKindOfInput) {
  boot_in_process("");
  EXPECT_THROW(getch(), pc98::ScriptUsedUp);
  boot_in_process("key a\n");
  EXPECT_THROW(poll(), pc98::ScriptUsedUp);
  boot_in_process("mouse 1 1\n");
  char buf[8];
  EXPECT_THROW(std::fgets(buf, sizeof buf, stdin), pc98::ScriptUsedUp);
}

// Even an empty script counts as having a mouse, and asking for its presence uses no item, so
// nothing is thrown here.
TEST(ScriptTimeline, MousePresentWithAScript) {
  boot_in_process("");
  EXPECT_TRUE(mouse_present());
}
