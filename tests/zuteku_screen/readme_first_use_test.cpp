// The README's first use, with the picture that ships with it: the
// command of step 1 names docs/cat.png, which is what docs/cat.dots
// renders to, and the region of the cat, written by zuteku-screen or by the
// menus' writer under a script of the steps' clicks and keys, is those dots.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/harness.h"
#include "tests/zuteku_screen/screen_test_util.h"

using namespace testing_support;

namespace {

const std::string kSource = ZUTEKU_SOURCE_DIR;

std::string section(const std::string& text, const std::string& heading) {
  const size_t begin = text.find(heading);
  if (begin == std::string::npos) return "";
  const size_t end = text.find("\n## ", begin + heading.size());
  return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// The screen after the first step: the README's load command, run in the
// source tree as the README runs it from there.
ScreenImage loaded_cat() {
  const std::string first_use = section(read_file(kSource + "/README.md"), "## First use");
  EXPECT_NE(first_use.find("`build/zuteku-screen load docs/cat.png`"), std::string::npos)
      << "the first step no longer loads docs/cat.png";
  TempDir dir;
  const std::string screen = dir.file("screen.pc98");
  RunOptions o;
  o.binary = ZUTEKU_SCREEN_BINARY;
  o.args = {"load", "docs/cat.png"};
  o.headless = false;
  o.cwd = kSource;
  o.screen_path = screen;
  const RunResult r = run_program(o);
  EXPECT_EQ(r.status, 0) << r.err;
  return r.screen;
}

TEST(ReadmeFirstUse, TheShippedPictureIsWhatItsDotsRenderTo) {
  TempDir dir;
  ASSERT_EQ(run_zuteku_screen({"render", kSource + "/docs/cat.dots", dir.file("cat.png")}, ScreenImage()).status, 0);
  const screen_test::Rgb made = screen_test::read_png(dir.file("cat.png"));
  const screen_test::Rgb shipped = screen_test::read_png(kSource + "/docs/cat.png");
  EXPECT_EQ(shipped.width, 16);
  EXPECT_EQ(shipped.height, 16);
  EXPECT_EQ(made.pixels, shipped.pixels);
}

TEST(ReadmeFirstUse, ZutekuScreenSpriteWritesTheCatsDots) {
  const ScreenImage cat = loaded_cat();
  TempDir dir;
  const RunResult r = run_zuteku_screen({"sprite", "0", "0", "15", "15", "cat.tex"}, cat, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string data = read_file(dir.file("cat.tex"));
  EXPECT_EQ(data, read_file(kSource + "/docs/cat.dots"));
  EXPECT_NE(data.find(":..B.........B...|"), std::string::npos) << "no ears: " << data;
}

// Steps 2 to 6 under a script: key 1, the corners (0,0) and (15,15), y,
// transform 1, the name, the right button, quit.
TEST(ReadmeFirstUse, TheMenusWriteTheSameFile) {
  const ScreenImage cat = loaded_cat();
  TempDir dir;
  RunOptions o;
  o.screen = &cat;
  o.cwd = dir.path();
  o.script =
      "key 1\nmouse 0 0 x2\nmouse 0 0 left\nmouse 15 15 x3\nmouse 15 15 left\nmouse 15 15\n"
      "key y\nkey 1\ntype cat.tex\nmouse 0 0 right\nmouse 0 0\nkey q\n";
  const RunResult r = run_program(o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(dir.file("cat.tex")), read_file(kSource + "/docs/cat.dots"));
}

}  // namespace
