// Keys typed ahead while a tool runs wait in the keyboard buffer for the
// menu, but never answer the clear-all question or become shell commands.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "app_test_util.h"

namespace {

using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::ScreenImage;
using testing_support::TempDir;
using testing_support::run_program;

ScreenImage a_picture() {
  ScreenImage p;
  for (int x = 10; x < 60; ++x) p.set(x, 20, 15);
  return p;
}

// Region capture runs; "6y" typed during it; the right button ends it. The
// menu takes the 6 from the buffer; the y typed with it is thrown away, so
// the question waits for the n that comes afterwards.
TEST(TypeAhead, DoesNotAnswerTheClearAllQuestion) {
  const ScreenImage picture = a_picture();
  RunOptions o;
  o.screen = &picture;
  o.script = "key 1\nmouse 0 0\nkeys 6y\nmouse 0 0 right\nmouse 0 0\nkey n\nkey q\n";
  const RunResult r = run_program(o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.screen.same_picture(picture)) << "the picture was cleared by a key typed ahead";
}

// The same with 8 and a command: the shell starts, but the typed-ahead
// command does not run in it.
TEST(TypeAhead, DoesNotBecomeAShellCommand) {
  TempDir dir;
  const RunResult r = run_program(
      app_test::sh_in(dir, "key 1\nmouse 0 0\nkeys 8touch typed\nkey ENTER\nmouse 0 0 right\nmouse 0 0\ntype touch asked\ntype exit\nkey q\n"));
  EXPECT_EQ(r.status, 0) << r.err;
  struct stat st;
  EXPECT_NE(stat(dir.file("typed").c_str(), &st), 0) << "the typed-ahead line ran in the shell";
  EXPECT_EQ(stat(dir.file("asked").c_str(), &st), 0) << "the shell did not run";
}

}  // namespace
