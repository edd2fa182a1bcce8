// The sprite data reader through the whole program: placing a file inside
// the box, drawing it, and the ways it refuses a file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/sprite/sprite_test_util.h"
#include "tests/support/harness.h"

using namespace testing_support;
using namespace sprite_test;

namespace {

// Main menu 2, restore menu 1, the file name.
std::string read_file_named(const std::string& name) { return "key 2\nkey 1\ntype " + name + "\n"; }

std::string click(int x, int y) {
  const std::string at = std::to_string(x) + " " + std::to_string(y);
  return "mouse " + at + "\nmouse " + at + " left\nmouse " + at + "\n";
}

const std::string kBackOut = "key q\nkey q\n";  // restore menu, main menu

// Answers the file-name prompt with `answer` and places the picture with a
// click at (7, 9): the file read is a one-dot picture, so that dot alone is
// drawn.
void reads_the_one_dot_file(const TempDir& dir, const std::string& answer) {
  const RunResult r = run_in(dir, read_file_named(answer) + click(7, 9) + kBackOut, ScreenImage());
  EXPECT_EQ(r.status, 0) << r.text;
  ScreenImage expected;
  expected.set(7, 9, 15);
  EXPECT_TRUE(r.screen.same_picture(expected));
}

// A region written as it is, erased, and read back at its top left corner:
// the blue plane is as before (set dots come back in colour 15).
TEST(Reader, RoundTripRestoresTheBluePlane) {
  ScreenImage picture = transform_picture();
  const std::string script = "key 1\n" + capture(98, 49, 105, 53, "1", "rt.tex") + select(98, 49, 105, 53) +
                             "key y\nkey 7\n" + leave_capture() + read_file_named("rt.tex") + click(98, 49) + kBackOut;
  TempDir dir;
  RunResult r = run_in(dir, script, picture);
  EXPECT_EQ(r.status, 0) << r.err;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool inside = x >= 98 && x <= 105 && y >= 49 && y <= 53;
      const int expected = inside ? (picture.colour(x, y) & 1 ? 15 : 0) : picture.colour(x, y);
      ASSERT_EQ(r.screen.colour(x, y), expected) << "(" << x << "," << y << ")";
    }
  }
}

// A 639 x 399 file fits only with its top left dot in 0..1 x 0..1: a click
// just outside brings the box back, a click on its corner places it. No
// mark of the box is left.
TEST(Reader, LargestPictureFitsOnlyInTheCorner) {
  std::vector<std::string> lines = {"\\sprite{\\BIG}(399,639)[1zw,1zh]"};
  for (int r = 0; r < 399; ++r) lines.push_back(":" + std::string(638, '.') + "B|");
  lines.push_back("\\endsprite");
  TempDir dir;
  write_file(dir.file("big.tex"), crlf(lines));
  ScreenImage picture;
  picture.set(0, 0, 9);
  const std::string script = read_file_named("big.tex") + click(2, 0) + click(0, 2) + click(1, 1) + kBackOut;
  RunResult r = run_in(dir, script, picture);
  EXPECT_EQ(r.status, 0) << r.err;
  ScreenImage expected = picture;
  for (int y = 1; y < 400; ++y) expected.set(639, y, 15);
  EXPECT_TRUE(r.screen.same_picture(expected));
}

// The right button during placement draws nothing, and the box is taken
// off the picture again.
TEST(Reader, RightButtonDuringPlacementLeavesThePicture) {
  TempDir dir;
  write_file(dir.file("s.tex"), crlf({"\\sprite{\\S}(2,2)[1zw,1zh]", ":BB|", ":BB|", "\\endsprite"}));
  const ScreenImage picture = transform_picture();
  RunResult r = run_in(dir, read_file_named("s.tex") + "mouse 5 5\nmouse 5 5 right\nmouse 5 5\n" + kBackOut, picture);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.screen.same_picture(picture));
}

// Clicking on the box's lines is inside: the picture touches the right or
// bottom edge of the screen.
TEST(Reader, ClicksOnTheBoxLinesAreInside) {
  TempDir dir;
  write_file(dir.file("s.tex"), crlf({"\\sprite{\\S}(2,3)[1zw,1zh]", ":B.B|", ":.B.|", "\\endsprite"}));
  struct Case { int x, y; } cases[] = {{637, 10}, {10, 398}, {637, 398}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    RunResult r = run_in(dir, read_file_named("s.tex") + click(c.x, c.y) + kBackOut, ScreenImage());
    EXPECT_EQ(r.status, 0) << r.err;
    ScreenImage expected;
    expected.set(c.x, c.y, 15);
    expected.set(c.x + 2, c.y, 15);
    expected.set(c.x + 1, c.y + 1, 15);
    EXPECT_TRUE(r.screen.same_picture(expected));
  }
}

// A file with the header and end line only fits anywhere and draws nothing.
TEST(Reader, EmptyPictureDrawsNothing) {
  TempDir dir;
  write_file(dir.file("e.tex"), crlf({"\\sprite{\\E}(5,5)[1zw,1zh]", "\\endsprite"}));
  const ScreenImage picture = transform_picture();
  RunResult r = run_in(dir, read_file_named("e.tex") + click(639, 399) + kBackOut, picture);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.screen.same_picture(picture));
}

// Names that open nothing readable get the not-found message and one key
// brings the restore menu back.
TEST(Reader, NotFoundHandling) {
  const std::string no_such = "そんな名前のファイルはありませんよ！！";
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("adir").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(dir.file("apipe").c_str(), 0644), 0);  // opening it must not wait for a writer
  // A name longer than the reply line, whose first 645 characters name a
  // file: that start of it is no name.
  std::string prefix;
  for (int i = 0; i < 5; ++i) {
    prefix += std::string(127, 'a');
    ASSERT_EQ(mkdir(dir.file(prefix).c_str(), 0755), 0);
    prefix += "/";
  }
  prefix += "aaaaa";
  ASSERT_EQ(prefix.size(), 645u);
  write_file(dir.file(prefix), ":B|\r\n");
  const std::string long_name = prefix + std::string(55, 'a');
  for (const std::string& name : {std::string("missing.tex"), std::string("adir"), std::string("apipe"),
                                 std::string(""), long_name}) {
    SCOPED_TRACE("name '" + name + "'");
    const ScreenImage picture = transform_picture();
    // The script ends while the message waits for its key.
    RunResult shown = run_in(dir, read_file_named(name), picture);
    EXPECT_EQ(shown.status, 3);
    EXPECT_NE(shown.text.find(no_such), std::string::npos) << shown.text;
    RunResult back = run_in(dir, read_file_named(name) + "key SPACE\n" + kBackOut, picture);
    EXPECT_EQ(back.status, 0) << back.text;
    EXPECT_TRUE(back.screen.same_picture(picture));
  }
}

// Names are paths, and may be long.
TEST(Reader, NamesMayBeLongPaths) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("cmpdir").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.file("cmpdir/sub").c_str(), 0755), 0);
  write_file(dir.file("cmpdir/sub/hi.tex"), ":B|\r\n");
  const std::string long_name = std::string(96, 'n') + ".tex";  // 100 characters
  write_file(dir.file(long_name), ":B|\r\n");
  for (const std::string& name : {std::string("cmpdir/sub/hi.tex"), long_name, dir.file("cmpdir/sub/hi.tex")}) {
    SCOPED_TRACE(name);
    reads_the_one_dot_file(dir, name);
  }
}

// The first word of an over-long typed line is the name; the rest of the
// line is dropped and does not reach the next prompt.
TEST(Reader, FirstWordOfALongTypedLine) {
  TempDir dir;
  write_file(dir.file("s.tex"), ":B|\r\n");
  reads_the_one_dot_file(dir, "s.tex " + std::string(700, 'x'));
}

// A reply of several words reads the file its first word names; the other
// words are dropped, not taken for the name at the next read. Here the
// second word names a file that is there, with another picture in it.
TEST(Reader, TheOtherWordsOfAReplyAreNotTheNextName) {
  TempDir dir;
  write_file(dir.file("one.tex"), ":B|\r\n");
  write_file(dir.file("two.tex"), ":BB|\r\n:BB|\r\n");
  write_file(dir.file("three.tex"), ":B|\r\n");
  const RunResult r = run_in(dir,
                             read_file_named("one.tex two.tex") + click(7, 9) + "key 1\ntype three.tex\n" +
                                 click(20, 30) + kBackOut,
                             ScreenImage());
  EXPECT_EQ(r.status, 0) << r.text;
  ScreenImage expected;
  expected.set(7, 9, 15);
  expected.set(20, 30, 15);
  EXPECT_TRUE(r.screen.same_picture(expected));
}

// Pictures too large for the screen are refused with a message and nothing
// drawn; an endless file ends in the refusal too.
TEST(Reader, TooLargePicturesAreRefused) {
  TempDir dir;
  std::vector<std::string> wide = {":" + std::string(640, 'B') + "|"};
  std::vector<std::string> high(400, ":B|");
  write_file(dir.file("wide.tex"), crlf(wide));
  write_file(dir.file("high.tex"), crlf(high));
  std::string many;
  for (int i = 0; i < 1000000; ++i) many += ":B|\n";
  write_file(dir.file("many.tex"), many);
  for (const char* name : {"wide.tex", "high.tex", "many.tex", "/dev/zero"}) {
    SCOPED_TRACE(name);
    const ScreenImage picture = transform_picture();
    RunResult shown = run_in(dir, read_file_named(name), picture);
    EXPECT_EQ(shown.status, 3);
    EXPECT_NE(shown.text.find("データファイルの大きさが大きすぎます。"), std::string::npos) << shown.text;
    RunResult back = run_in(dir, read_file_named(name) + "key SPACE\n" + kBackOut, picture);
    EXPECT_EQ(back.status, 0) << back.text;
    EXPECT_TRUE(back.screen.same_picture(picture));
  }
}

}  // namespace
