// The MS-DOS entries: the user's shell on the text screen, its input from
// the script, and the menus coming back when it ends or cannot start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/menus.h"
#include "ui/menu.h"
#include "app_test_util.h"
#include "pc98/conio.h"

namespace {

using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::write_file;

// Sets SHELL for the test's lifetime.
struct ShellSetting {
  explicit ShellSetting(const std::string& shell) {
    const char* old = std::getenv("SHELL");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("SHELL", shell.c_str(), 1);
  }
  ~ShellSetting() {
    if (had_) setenv("SHELL", old_.c_str(), 1);
    else unsetenv("SHELL");
  }
  bool had_ = false;
  std::string old_;
};

// A "shell" that notes that it ran and ends.
std::string marking_shell(const TempDir& dir) {
  const std::string path = dir.file("shell.sh");
  write_file(path, "#!/bin/sh\necho ran >> '" + dir.file("ran.txt") + "'\n");
  chmod(path.c_str(), 0755);
  return path;
}

TEST(DosShell, TypedLinesAreTheShellsInputUntilItExits) {
  TempDir dir;
  RunOptions o;
  o.cwd = dir.path();
  o.env = {"SHELL=/bin/sh"};
  o.script = "key 8\ntype echo hi > out.txt\ntype exit\nkey q\n";
  const RunResult r = run_program(o);
  EXPECT_EQ(r.status, 0);  // the menu came back and took q
  EXPECT_EQ(read_file(dir.file("out.txt")), "hi\n");
}

// With no more lines the shell's input ends, the shell with it, and the
// menu waits for a key.
TEST(DosShell, EndOfTheScriptEndsTheShell) {
  TempDir dir;
  RunOptions o;
  o.cwd = dir.path();
  o.env = {"SHELL=/bin/sh"};
  o.script = "key 8\ntype echo x > f.txt\n";
  const RunResult r = run_program(o);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(read_file(dir.file("f.txt")), "x\n");
  EXPECT_NE(r.text.find("【メニュー】"), std::string::npos);
}

TEST(DosShell, ShellThatCannotStartLeavesTheMenuWorking) {
  TempDir dir;
  RunOptions o;
  o.env = {"SHELL=" + dir.file("no-such-shell")};
  o.script = "key 8\nkey 6\nkey y\nkey q\n";
  testing_support::ScreenImage picture;
  picture.set(5, 5, 15);
  o.screen = &picture;
  const RunResult r = run_program(o);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.screen.same_picture(testing_support::ScreenImage()));  // the keys after it still worked
}

// A line for the shell is a typed line, or keys up to Enter with BS taking
// back the last one.
TEST(DosShell, ScriptLinesAndKeysUpToEnterAreTheShellsLines) {
  TempDir dir;
  const std::string f = dir.file("f.txt");
  const struct {
    std::string script;
    const char* written;
  } cases[] = {
      {"type echo one > " + f + "\ntype exit", "one\n"},
      {"keys echo two > " + f + "\nkey ENTER\ntype exit", "two\n"},
      {"keys echo thrx\nkey BS\nkeys ee > " + f + "\nkey ENTER\ntype exit", "three\n"},
      {"type echo four > " + f, "four\n"},  // then the end of input ends the shell
  };
  ShellSetting shell("/bin/sh");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    std::remove(f.c_str());
    app_test::boot(c.script);
    EXPECT_EQ(system_command("COMMAND"), 0);
    EXPECT_EQ(read_file(f), c.written);
  }
}

// A shell that goes on after its input has ended is hung up on, and killed
// when it ignores that too: the menu always comes back.
TEST(DosShell, ShellThatOutlivesItsInputIsEnded) {
  TempDir dir;
  const std::string path = dir.file("stubborn.sh");
  write_file(path, "#!/bin/sh\ntrap '' HUP INT TERM\nwhile :; do sleep 0.1; done\n");
  chmod(path.c_str(), 0755);
  ShellSetting shell(path);
  app_test::boot();
  EXPECT_EQ(system_command("COMMAND"), 128 + SIGKILL);
}

TEST(DosShell, SystemCommandReportsAShellThatCannotStart) {
  TempDir dir;
  ShellSetting shell(dir.file("no-such-shell"));
  app_test::boot();
  EXPECT_EQ(system_command("COMMAND"), -1);
}

// The shell's UTF-8 output reaches the text screen as its own characters.
TEST(DosShell, OutputIsShownOnTheTextScreen) {
  ShellSetting shell("/bin/sh");
  app_test::boot("type echo ｶﾀｶﾅ と かな ok\ntype exit 7\n");
  EXPECT_EQ(system_command("COMMAND"), 7);
  const std::string text = testing_support::text_dump();
  EXPECT_NE(text.find("\nｶﾀｶﾅ と かな ok"), std::string::npos) << text;
}

// Window titles and character set switches have no place on the text screen.
TEST(DosShell, SequencesTheConsoleHasNoUseForAreDropped) {
  ShellSetting shell("/bin/sh");
  app_test::boot("type printf '\\033]0;title\\007A\\033(BB\\033)0C\\033=D\\n'\ntype exit\n");
  EXPECT_EQ(system_command("COMMAND"), 0);
  const std::string text = testing_support::text_dump();
  EXPECT_NE(text.find("\nABCD\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("title\n"), std::string::npos) << text;
}

TEST(DosShell, TextCursorIsOnForTheShellAndOffAfterIt) {
  TempDir dir;
  ShellSetting shell(marking_shell(dir));
  app_test::boot();
  dos_shell();
  EXPECT_EQ(read_file(dir.file("ran.txt")), "ran\n");
  EXPECT_FALSE(pc98::Machine::get().text.cursor_visible);
}

// The shell gets a cleared text screen: what was there before is gone, its
// own output is what shows.
TEST(DosShell, ShellStartsOnAClearedTextScreen) {
  ShellSetting shell("/bin/sh");
  app_test::boot("type echo from the shell\ntype exit\n");
  pc98::Machine::get().console.write("\033[20;1Hleft over");
  dos_shell();
  const std::string text = testing_support::text_dump();
  EXPECT_EQ(text.find("left over"), std::string::npos) << text;
  EXPECT_NE(text.find("\nfrom the shell"), std::string::npos) << text;
}

TEST(DosShell, MenusThatOfferTheShellStartIt) {
  const struct {
    const char* name;
    void (*menu)();
    const char* key;
  } cases[] = {{"main", main_menu, "8"}, {"main", main_menu, "c"}, {"restore", restore_menu, "2"},
               {"restore", restore_menu, "E"}, {"graph", graph_menu, "3"}, {"graph", graph_menu, "r"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " key " + c.key);
    TempDir dir;
    ShellSetting shell(marking_shell(dir));
    app_test::boot(std::string("key ") + c.key + "\nkey q");
    c.menu();
    EXPECT_EQ(read_file(dir.file("ran.txt")), "ran\n");
  }
}

}  // namespace
