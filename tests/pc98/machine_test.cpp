// The machine as a whole process: its exit statuses, the text screen left in
// PC98_TEXT_OUT, the screen file shared with other processes, and the
// terminal machine that has no mouse.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "pc98/screen_file/vram.h"
#include "tests/support/harness.h"

using namespace testing_support;

namespace {

// A picture with dots of several colours in every plane.
ScreenImage some_picture() {
  ScreenImage p;
  for (int i = 0; i < 400; ++i) p.set(i, i, 15);
  p.set(0, 0, 1);
  p.set(639, 399, 8);
  p.set(320, 10, 6);
  for (int x = 100; x < 140; ++x) p.set(x, 300, 13);
  return p;
}

bool all_black(const uint8_t* planes) {
  return std::all_of(planes, planes + pc98::kPlanesBytes, [](uint8_t b) { return b == 0; });
}

}  // namespace

TEST(Machine, BadScriptLineEndsWithStatus2BeforeAnythingRuns) {
  ScreenImage start = some_picture();
  RunOptions o;
  o.args = {"/C"};  // would clear the planes, if it ran
  o.script = "# fine\nkey 1\nmouse 1\n";
  o.screen = &start;
  RunResult r = run_program(o);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("script line 3: "), std::string::npos) << r.err;
  EXPECT_TRUE(r.screen.same_picture(start));
  EXPECT_EQ(r.text, "");
}

TEST(Machine, UsedUpScriptEndsWithStatus3KeepingPictureAndText) {
  ScreenImage start = some_picture();
  RunOptions o;
  o.script = "";  // the main menu waits for a key that never comes
  o.screen = &start;
  RunResult r = run_program(o);
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_TRUE(r.screen.same_picture(start));
  EXPECT_NE(r.text.find("【メニュー】"), std::string::npos) << r.text;
}

// A text-out file that cannot take the text screen: the end does not wait on
// a named pipe nobody reads, and says in one line what was not written.
TEST(Machine, TextOutThatCannotBeWrittenIsSaidAndNeverWaitedOn) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
  for (const std::string& out : {dir.file("pipe"), std::string("/dev/full"), dir.file("no/such/folder/t.txt")}) {
    SCOPED_TRACE(out);
    RunOptions o;
    o.script = "";
    o.env = {"PC98_TEXT_OUT=" + out};
    const RunResult r = run_program(o);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("PC98_TEXT_OUT: the text screen is not written to " + out), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST(Machine, ScriptedKeysReachTheProgram) {
  RunOptions o;
  o.script = "key q\n";
  RunResult r = run_program(o);
  EXPECT_EQ(r.status, 0) << "q leaves the main menu and ends the program: " << r.err;
}

TEST(Machine, ClearOptionZeroesTheSharedScreenFileSeenByAnotherProcess) {
  TempDir dir;
  std::string path = dir.file("shared.pc98");
  ScreenImage start = some_picture();
  start.save(path);
  // This process maps the file too, before the program runs.
  pc98::ScreenFile mine;
  std::string error;
  ASSERT_TRUE(mine.open(path, error)) << error;
  ASSERT_FALSE(all_black(mine.planes()));

  RunOptions o;
  o.args = {"/C"};
  o.env = {"PC98_SCREEN=" + path};
  RunResult r = run_program(o);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(all_black(mine.planes())) << "the change is seen through this process's own mapping";
  ScreenImage after = ScreenImage::load(path);
  EXPECT_TRUE(after.same_picture(ScreenImage())) << "and in the file";
  EXPECT_EQ(std::filesystem::file_size(path), static_cast<uintmax_t>(pc98::kScreenFileBytes));
}

// A one-shot run shows no character and starts no shell: the dynamic linker
// loads neither the font library (nor PNG, zlib and brotli with it) nor the
// terminal's, and the C++ library is linked into the program.
TEST(Machine, AOneShotRunLoadsNoFontOrTerminalLibrary) {
  RunOptions o;
  o.args = {"/C"};
  o.headless = false;
  o.env = {"LD_DEBUG=libs"};
  RunResult r = run_program(o);
  EXPECT_EQ(r.status, 1);
  ASSERT_NE(r.err.find("libc.so.6"), std::string::npos) << "the dynamic linker said nothing: " << r.err;
  for (const char* library : {"libfreetype", "libvterm", "libpng", "libbrotli", "libSDL2"})
    EXPECT_EQ(r.err.find(library), std::string::npos) << library;
#if !defined(__SANITIZE_ADDRESS__)
  // (The sanitizers' runtime brings the C++ library itself.)
  EXPECT_EQ(r.err.find("libstdc++"), std::string::npos);
#endif
}

TEST(Machine, RefusedScreenFileIsNamedAndLeftAlone) {
  TempDir dir;
  std::string path = dir.file("short.pc98");
  write_file(path, "not a screen file");
  RunOptions o;
  o.args = {"/C"};
  o.env = {"PC98_SCREEN=" + path};
  RunResult r = run_program(o);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
  EXPECT_EQ(read_file(path), "not a screen file");
}

// A run whose screen file could not be used draws in memory; its end says,
// as its last line, that the picture is gone and how to keep the next one.
// A run that keeps its picture, or asked for a screen in memory, does not.
TEST(Machine, ARunOnAnUnusableScreenFileEndsSayingItsPictureIsGoneAndHowToKeepTheNext) {
  TempDir dir;
  const std::string short_file = dir.file("short.pc98"), folder = dir.file("folder"), pipe = dir.file("pipe");
  write_file(short_file, "not a screen file");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const struct {
    std::string screen;  // "" a fresh screen file
    bool gone;
  } cases[] = {{short_file, true}, {folder, true}, {pipe, true}, {"", false}, {"-", false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.screen);
    RunOptions o;
    o.script = "key 3\n";  // the drawing menu, then the end of the script
    if (!k.screen.empty()) o.env = {"PC98_SCREEN=" + k.screen};
    const RunResult r = run_program(o);
    EXPECT_EQ(r.status, 3) << r.err;
    const std::string end = "zuteku: the picture of this run was in memory only and is gone (the screen file " +
                            k.screen + " could not be used); set PC98_SCREEN to a screen file you can write (or " +
                            "move the unusable one away) to keep the next\n";
    const bool said_last = r.err.size() >= end.size() && r.err.compare(r.err.size() - end.size(), end.size(), end) == 0;
    EXPECT_EQ(said_last, k.gone) << r.err;
    EXPECT_EQ(r.err.find("is gone") != std::string::npos, k.gone) << r.err;
  }
  EXPECT_EQ(read_file(short_file), "not a screen file");
}

TEST(Machine, DefaultScreenFileIsMadeUnderTheStateDirectory) {
  TempDir dir;
  RunOptions o;
  o.args = {"/C"};
  o.env = {"PC98_SCREEN=", "XDG_STATE_HOME=" + dir.path()};
  RunResult r = run_program(o);
  EXPECT_EQ(r.status, 1) << r.err;
  std::string path = dir.path() + "/zuteku/screen.pc98";
  ASSERT_TRUE(std::filesystem::exists(path)) << r.err;
  EXPECT_EQ(std::filesystem::file_size(path), static_cast<uintmax_t>(pc98::kScreenFileBytes));
}

TEST(Machine, TerminalMachineWithoutAWindowHasNoMouse) {
  RunOptions o;
  o.headless = false;  // no script, no display: the plain terminal
  RunResult r = run_program(o);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.text.find("マウスドライバがありません。"), std::string::npos) << r.text;
  // The terminal got the same text, in UTF-8.
  EXPECT_NE(r.out.find("マウスドライバがありません。"), std::string::npos) << r.out;
}

TEST(Machine, TerminalMachineTakesTheEndOfInputAsTheKeyItWaitsFor) {
  RunOptions o;
  o.headless = false;
  o.args = {"/?"};  // the title screen waits for a key; standard input is empty
  RunResult r = run_program(o);
  EXPECT_EQ(r.status, 1) << r.err;  // the one-shot option's own status
}
