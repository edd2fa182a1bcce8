// Region capture through the whole program on the headless machine: the
// files it writes, byte for byte, and the picture it leaves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/sprite/sprite_test_util.h"
#include "tests/support/harness.h"

using namespace testing_support;
using namespace sprite_test;

namespace {

const std::string kQuit = "key q\n";

TEST(Capture, WorkedExampleAsIsAndRotated) {
  ScreenImage picture;
  picture.set(10, 20, 15);
  picture.set(12, 21, 15);
  struct Case {
    const char* key;
    std::string expected;
  } cases[] = {
      {"1", crlf({"\\sprite{\\CAT}(2,3)[1zw,1zh]", ":B..|", ":..B|", "\\endsprite"})},
      {"5", crlf({"\\sprite{\\CAT}(3,2)[1zw,1zh]", ":.B|", ":..|", ":B.|", "\\endsprite"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    TempDir dir;
    RunResult r = run_in(dir, "key 1\n" + capture(10, 20, 12, 21, c.key, "cat.tex") + leave_capture() + kQuit,
                         picture);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("cat.tex")), c.expected);
    EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"cat.tex"});
    EXPECT_TRUE(r.screen.same_picture(picture));
  }
}

// All six transforms in one stay in region capture, each by its digit or
// its letter key, on a picture whose border dots hold even colours the
// frame turns odd and odd colours it keeps odd.
TEST(Capture, SixTransformsByteForByte) {
  const ScreenImage picture = transform_picture();
  struct Case {
    const char* key;
    const char* name;
    std::vector<std::string> lines;
  } cases[] = {
      {"1", "t1.tex", {"\\sprite{\\T1}(3,4)[1zw,1zh]", ":BB..|", ":...B|", ":B.B.|", "\\endsprite"}},
      {"e", "t2.tex", {"\\sprite{\\T2}(3,4)[1zw,1zh]", ":..BB|", ":BBB.|", ":.B.B|", "\\endsprite"}},
      {"3", "t3.tex", {"\\sprite{\\T3}(3,4)[1zw,1zh]", ":..BB|", ":B...|", ":.B.B|", "\\endsprite"}},
      {"S", "t4.tex", {"\\sprite{\\T4}(3,4)[1zw,1zh]", ":B.B.|", ":...B|", ":BB..|", "\\endsprite"}},
      {"5", "t5.tex", {"\\sprite{\\T5}(4,3)[1zw,1zh]", ":B.B|", ":..B|", ":B..|", ":.B.|", "\\endsprite"}},
      {"f", "t6.tex", {"\\sprite{\\T6}(4,3)[1zw,1zh]", ":.B.|", ":..B|", ":B..|", ":B.B|", "\\endsprite"}},
  };
  std::string script = "key 1\n";
  for (const Case& c : cases) script += capture(100, 50, 103, 52, c.key, c.name);
  TempDir dir;
  RunResult r = run_in(dir, script + leave_capture() + kQuit, picture);
  EXPECT_EQ(r.status, 0) << r.err;
  for (const Case& c : cases) EXPECT_EQ(read_file(dir.file(c.name)), crlf(c.lines)) << c.name;
  EXPECT_TRUE(r.screen.same_picture(picture)) << "capturing changed the picture";
}

TEST(Capture, CornersInAnyOrderGiveTheSameFile) {
  const ScreenImage picture = transform_picture();
  const int corners[][4] = {{100, 50, 103, 52}, {103, 52, 100, 50}, {103, 50, 100, 52}, {100, 52, 103, 50}};
  std::string script = "key 1\n";
  for (int i = 0; i < 4; ++i) {
    const int* c = corners[i];
    script += capture(c[0], c[1], c[2], c[3], "1", "c" + std::to_string(i) + ".tex");
  }
  TempDir dir;
  RunResult r = run_in(dir, script + leave_capture() + kQuit, picture);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string expected = crlf({"\\sprite{\\C0}(3,4)[1zw,1zh]", ":BB..|", ":...B|", ":B.B.|", "\\endsprite"});
  EXPECT_EQ(read_file(dir.file("c0.tex")), expected);
  for (int i = 1; i < 4; ++i) {
    std::string other = read_file(dir.file("c" + std::to_string(i) + ".tex"));
    std::string macro = "\\C" + std::to_string(i) + "}";
    EXPECT_EQ(other.replace(other.find(macro), macro.size(), "\\C0}"), expected) << "order " << i;
  }
}

// Answers that are not yes, and keys of the transform menu that cancel:
// nothing is written, no dot changes, and the capture goes on to the next
// rectangle, which is written.
TEST(Capture, CancelledSelectionsLeaveEverything) {
  const ScreenImage picture = transform_picture();
  const std::string region = select(100, 50, 103, 52);
  std::string script = "key 1\n";
  for (const char* no : {"n", "ESC", "q", "ENTER", "SPACE"}) script += region + "key " + no + "\n";
  for (const char* cancel : {"ESC", "Q", "q", "8", "c", "0"}) script += region + "key y\nkey " + cancel + "\n";
  script += capture(100, 50, 103, 52, "w", "last.tex");
  TempDir dir;
  RunResult r = run_in(dir, script + leave_capture() + kQuit, picture);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"last.tex"});
  EXPECT_TRUE(r.screen.same_picture(picture));
}

TEST(Capture, YesKeysOpenTheTransformMenu) {
  const ScreenImage picture = transform_picture();
  std::string script = "key 1\n";
  int i = 0;
  for (const char* yes : {"y", "Y", "a", "A", "ﾝ", "ﾁ"}) {
    script += select(100, 50, 103, 52) + "key " + yes + "\nkey 1\ntype y" + std::to_string(i++) + ".tex\n";
  }
  TempDir dir;
  RunResult r = run_in(dir, script + leave_capture() + kQuit, picture);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(files_in(dir.path()),
            (std::vector<std::string>{"y0.tex", "y1.tex", "y2.tex", "y3.tex", "y4.tex", "y5.tex"}));
}

TEST(Capture, EraseLeavesTheWholeRegionBlack) {
  for (const char* key : {"7", "x", "X"}) {
    SCOPED_TRACE(key);
    const ScreenImage picture = transform_picture();
    TempDir dir;
    RunResult r = run_in(dir, "key 1\n" + select(100, 50, 103, 52) + "key y\nkey " + key + "\n" + leave_capture() + kQuit,
                         picture);
    EXPECT_EQ(r.status, 0) << r.err;
    ScreenImage expected = picture;
    for (int y = 50; y <= 52; ++y)
      for (int x = 100; x <= 103; ++x) expected.set(x, y, 0);
    EXPECT_TRUE(r.screen.same_picture(expected));
    EXPECT_TRUE(files_in(dir.path()).empty());
  }
}

// The right button while the rubber band follows the pointer cancels the
// selection without a question: the q that follows reaches the main menu.
TEST(Capture, RightButtonDuringTheBandAsksNothing) {
  const ScreenImage picture = transform_picture();
  const std::string script = "key 1\n"
                             "mouse 100 50 x2\nmouse 100 50 left\nmouse 103 52 x2\nmouse 103 52 right\n"
                             "mouse 103 52\n" +
                             leave_capture() + kQuit;
  TempDir dir;
  RunResult r = run_in(dir, script, picture);
  EXPECT_EQ(r.status, 0) << "the program asked for more input: " << r.text;
  EXPECT_TRUE(r.screen.same_picture(picture));
  EXPECT_TRUE(files_in(dir.path()).empty());
}

// The file cannot be opened (a directory; a named pipe, which is not waited
// on): the program ends there with status 1, the main menu does not come
// back (the q after it is never read), and the selection frame is taken
// off the picture on the way out.
TEST(Capture, OutputFileThatCannotBeOpenedEndsTheProgram) {
  const ScreenImage picture = transform_picture();
  for (bool pipe : {false, true}) {
    SCOPED_TRACE(pipe ? "a named pipe" : "a directory");
    TempDir dir;
    ASSERT_EQ(pipe ? mkfifo(dir.file("out.tex").c_str(), 0644) : mkdir(dir.file("out.tex").c_str(), 0755), 0);
    RunResult r = run_in(dir, "key 1\n" + capture(100, 50, 103, 52, "1", "out.tex") + leave_capture() + kQuit, picture);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.text.find("Can't open the output file!"), std::string::npos) << r.text;
    EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"out.tex"});
    EXPECT_TRUE(r.screen.same_picture(picture)) << "the selection frame was left in the picture";
  }
}

// A write that fails half way (here: a file-size limit, as a full disk
// would) is reported like the open failure, and the old file of that name
// is kept whole, with no partial file left beside it.
TEST(Capture, FailedWriteKeepsTheOldFile) {
  ScreenImage picture;
  for (int x = 0; x < 640; x += 3) picture.set(x, x % 400, 15);
  TempDir dir;
  const std::string old_text = "old picture\r\n";
  write_file(dir.file("big.tex"), old_text);

  struct rlimit before;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  struct rlimit small = before;
  small.rlim_cur = 200000;  // room for the screen file, not for 640x400 dots
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  RunResult r = run_in(dir, "key 1\n" + capture(0, 0, 639, 399, "1", "big.tex") + leave_capture() + kQuit, picture);
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, old_handler);

  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.text.find("Can't open the output file!"), std::string::npos) << r.text;
  EXPECT_EQ(read_file(dir.file("big.tex")), old_text);
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"big.tex"});
}

TEST(Capture, ExistingFileIsReplacedWholeAndKeepsItsMode) {
  ScreenImage picture;
  picture.set(10, 20, 15);
  TempDir dir;
  write_file(dir.file("cat.tex"), std::string(5000, 'x'));
  ASSERT_EQ(chmod(dir.file("cat.tex").c_str(), 0640), 0);
  RunResult r = run_in(dir, "key 1\n" + capture(10, 20, 10, 20, "1", "cat.tex") + leave_capture() + kQuit, picture);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(dir.file("cat.tex")), crlf({"\\sprite{\\CAT}(1,1)[1zw,1zh]", ":B|", "\\endsprite"}));
  struct stat st;
  ASSERT_EQ(stat(dir.file("cat.tex").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"cat.tex"});
}

// Refused names bring the prompt back without a message; a word longer
// than the 19-character buffer is refused as a whole (its tail is not
// taken for the next name).
TEST(Capture, RefusedNamesAskAgain) {
  ScreenImage picture;
  picture.set(5, 5, 15);
  const std::string too_long = std::string(19, 'a') + "b.tex";
  const std::string script = "key 1\n" + select(5, 5, 5, 5) + "key y\nkey 1\n" + "type abcdefghi\ntype a:b\ntype " +
                             too_long + "\ntype " + std::string(300, 'z') + "\ntype .tex\ntype ok.tex\n" +
                             leave_capture() + kQuit;
  TempDir dir;
  RunResult r = run_in(dir, script, picture);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"ok.tex"});
  EXPECT_EQ(read_file(dir.file("ok.tex")), crlf({"\\sprite{\\OK}(1,1)[1zw,1zh]", ":B|", "\\endsprite"}));
}

// Only the first word of a reply line is the name; the rest of the line is
// dropped. A second word is not taken for the next capture's name (which
// would write over a file of that name unasked), and words after a refused
// name are not taken for a name either: the prompt asks again.
TEST(Capture, OnlyTheFirstWordOfAReplyIsTheNameTheRestOfTheLineIsDropped) {
  struct Case {
    const char* what;
    std::string replies;  // the typed lines at the first capture's prompt
  };
  const std::string too_long = std::string(19, 'a') + "b.tex";
  const Case cases[] = {
      {"two words", "type one.tex two.tex\n"},
      {"three words and blanks", "type   one.tex two.tex  x.tex \n"},
      {"a refused name, then words", "type a:b two.tex\ntype one.tex\n"},
      {"a word too long, then words", "type " + too_long + " two.tex\ntype one.tex\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ScreenImage picture;
    picture.set(5, 5, 15);
    TempDir dir;
    write_file(dir.file("two.tex"), "precious\n");
    const std::string script = "key 1\n" + select(5, 5, 5, 5) + "key y\nkey 1\n" + k.replies + select(6, 6, 6, 6) +
                               "key y\nkey 1\ntype three.tex\n" + leave_capture() + kQuit;
    RunResult r = run_in(dir, script, picture);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"one.tex", "three.tex", "two.tex"}));
    EXPECT_EQ(read_file(dir.file("one.tex")), crlf({"\\sprite{\\ONE}(1,1)[1zw,1zh]", ":B|", "\\endsprite"}));
    EXPECT_EQ(read_file(dir.file("two.tex")), "precious\n") << "a second word wrote over it";
    EXPECT_EQ(read_file(dir.file("three.tex")), crlf({"\\sprite{\\THREE}(1,1)[1zw,1zh]", ":.|", "\\endsprite"}));
  }
}

// The full screen is written like any region, and a name without an
// extension and one with an empty macro name pass.
TEST(Capture, FullScreenRegionAndOddNames) {
  ScreenImage picture;
  for (int y = 0; y < 400; ++y) picture.set(y, y, 15);
  const std::string script = "key 1\n" + capture(0, 0, 639, 399, "1", "ab") + capture(0, 0, 0, 0, "1", ".a.b") +
                             leave_capture() + kQuit;
  TempDir dir;
  RunResult r = run_in(dir, script, picture);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string full = read_file(dir.file("ab"));
  ASSERT_EQ(full.size(), std::string("\\sprite{\\AB}(400,640)[1zw,1zh]\r\n").size() + 400 * 644 + 12);
  EXPECT_EQ(full.substr(0, 32), "\\sprite{\\AB}(400,640)[1zw,1zh]\r\n");
  const std::string row_7 = full.substr(32 + 7 * 644, 644);
  EXPECT_EQ(row_7, ":" + std::string(7, '.') + "B" + std::string(632, '.') + "|\r\n");
  EXPECT_EQ(full.substr(full.size() - 12), "\\endsprite\r\n");
  EXPECT_EQ(read_file(dir.file(".a.b")), crlf({"\\sprite{\\}(1,1)[1zw,1zh]", ":B|", "\\endsprite"}));
}

}  // namespace
