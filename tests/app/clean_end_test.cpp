// A run that ends while a mark is shown (here: the script runs out, as a
// closed window or a signal ends it) leaves the picture as it was: the grid,
// the selection frame, the placement box and a chart's frame while the
// chart is only asked for are taken off first.
#include <gtest/gtest.h>

#include <string>

#include "tests/sprite/sprite_test_util.h"
#include "tests/support/harness.h"

namespace {

using namespace testing_support;

TEST(CleanEnd, MarksShownWhenTheRunEndsAreTakenOff) {
  TempDir dir;
  write_file(dir.file("s.tex"), ":B|\r\n");
  write_file(dir.file("d.txt"), "10 20\n30 40\n");
  const struct {
    const char* what;
    std::string script;
  } cases[] = {
      {"grid in the drawing menu", "key 3\nkey 8\n"},
      {"grid under a tool", "key 3\nkey 8\nkey 2\nmouse 5 5\n"},
      {"selection frame at the question", "key 1\n" + sprite_test::select(100, 50, 140, 90)},
      {"placement box", "key 2\nkey 1\ntype s.tex\nmouse 300 200\n"},
      {"chart frame at the question", "key 5\nkey 2\ntype d.txt\n" + sprite_test::select(100, 50, 300, 200)},
      {"chart frame at the maxima", "key 5\nkey 1\ntype d.txt\n" + sprite_test::select(100, 50, 300, 200) + "key y\n"},
  };
  const ScreenImage picture = sprite_test::transform_picture();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult r = sprite_test::run_in(dir, c.script, picture);
    EXPECT_EQ(r.status, 3) << r.text;  // ended waiting for input
    EXPECT_TRUE(r.screen.same_picture(picture)) << "a mark was left in the picture";
  }
}

}  // namespace
