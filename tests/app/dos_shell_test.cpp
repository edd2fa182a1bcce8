// The MS-DOS entries: the user's shell on the text screen, its input from
// the script, and the menus coming back when it ends or cannot start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
struct ShellSetting : testing_support::EnvSetting {
  explicit ShellSetting(const std::string& shell) : EnvSetting("SHELL", shell) {}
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
  const RunResult r = run_program(app_test::sh_in(dir, "key 8\ntype echo hi > out.txt\ntype exit\nkey q\n"));
  EXPECT_EQ(r.status, 0);  // the menu came back and took q
  EXPECT_EQ(read_file(dir.file("out.txt")), "hi\n");
}

// With no more lines the shell's input ends, the shell with it, and the
// menu waits for a key.
TEST(DosShell, EndOfTheScriptEndsTheShell) {
  TempDir dir;
  const RunResult r = run_program(app_test::sh_in(dir, "key 8\ntype echo x > f.txt\n"));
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

// Whether a process is gone (or dead, waiting to be reaped) within a
// second: a signal is taken a moment after it was sent.
bool process_gone(pid_t pid) {
  for (int i = 0; i < 100; ++i) {
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    const size_t paren = stat.rfind(')');
    if (paren == std::string::npos || stat.compare(paren + 1, 3, " Z ") == 0) return true;
    usleep(10 * 1000);
  }
  return false;
}

// A job in the terminal's foreground that ignores the hang-up goes with the
// shell: it has a process group of its own, which is ended too.
TEST(DosShell, ForegroundJobThatIgnoresTheHangUpIsEnded) {
  TempDir dir;
  ShellSetting shell("/bin/sh");
  const std::string pid_file = dir.file("job.pid");
  app_test::boot("type sh -c \"trap '' HUP; echo \\$\\$ > " + pid_file + "; exec sleep 100\"\n");
  system_command("COMMAND");
  const std::string pid = read_file(pid_file);
  ASSERT_FALSE(pid.empty());
  EXPECT_TRUE(process_gone(std::stoi(pid))) << pid;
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
  EXPECT_FALSE(pc98::Machine::get().text().cursor_visible);
}

// The shell gets a cleared text screen: what was there before is gone, its
// own output is what shows.
TEST(DosShell, ShellStartsOnAClearedTextScreen) {
  ShellSetting shell("/bin/sh");
  app_test::boot("type echo from the shell\ntype exit\n");
  pc98::Machine::get().console().write("\033[20;1Hleft over");
  dos_shell();
  const std::string text = testing_support::text_dump();
  EXPECT_EQ(text.find("left over"), std::string::npos) << text;
  EXPECT_NE(text.find("\nfrom the shell"), std::string::npos) << text;
}

// A "shell" that runs one program in DIR on the terminal and ends with it.
std::string program_shell(const TempDir& dir, const std::string& command) {
  const std::string path = dir.file("program.sh");
  write_file(path, "#!/bin/sh\ncd '" + dir.path() + "' || exit 1\nexec " + command + "\n");
  chmod(path.c_str(), 0755);
  return path;
}

// "line 1" to "line N", one a line.
void write_numbered_lines(const std::string& path, int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\n";
  write_file(path, text);
}

// The text screen's rows from..to.
std::vector<std::string> screen_rows(int from, int to) {
  std::vector<std::string> out;
  for (int r = from; r <= to; ++r) out.push_back(pc98::Machine::get().text().row_utf8(r));
  return out;
}

std::vector<std::string> numbered_lines(int first, int last) {
  std::vector<std::string> out;
  for (int i = first; i <= last; ++i) out.push_back("line " + std::to_string(i));
  return out;
}

// less draws with the reverse index when it goes back: the lines come in
// at the top and the rest move down.
TEST(DosShell, LessScrollsForwardAndBack) {
  if (testing_support::find_program("less").empty()) GTEST_SKIP() << "less is not installed";
  TempDir dir;
  write_numbered_lines(dir.file("numbers.txt"), 100);
  ShellSetting shell(program_shell(dir, "env LESS= LESSOPEN= LESSHISTFILE=- less numbers.txt"));
  // 4 and Enter: four lines on; 3k and Enter: three back, one on; q: the end.
  app_test::boot("type 4\ntype 3k\ntype q\n");
  EXPECT_EQ(system_command("COMMAND"), 0);
  EXPECT_EQ(screen_rows(1, 24), numbered_lines(3, 26));
  EXPECT_EQ(screen_rows(25, 25), std::vector<std::string>{""});  // its prompt taken off as it ended
}

// vi deletes a line by scrolling the rows below it in a scroll region; the
// rows above stay.
TEST(DosShell, ViDeletesALineInAScrollRegion) {
  std::string vi = testing_support::find_program("vim.tiny");
  if (vi.empty()) GTEST_SKIP() << "vim.tiny is not installed";
  TempDir dir;
  write_numbered_lines(dir.file("numbers.txt"), 100);
  ShellSetting shell(program_shell(dir, vi + " -u NONE -i NONE -N numbers.txt"));
  // 10 and Enter: ten lines down, to line 11; dd: delete it (Enter: one down);
  // :q! the end.
  app_test::boot("type 10\ntype dd\ntype :q!\n");
  EXPECT_EQ(system_command("COMMAND"), 0);
  std::vector<std::string> want = numbered_lines(1, 10);
  for (const std::string& line : numbered_lines(12, 25)) want.push_back(line);
  EXPECT_EQ(screen_rows(1, 24), want);
  EXPECT_EQ(pc98::Machine::get().text().cursor_row, 25);
}

// Line drawing, reverse video and the cursor's place through the terminal.
TEST(DosShell, LineDrawingAttributesAndTheCursorReachTheTextScreen) {
  TempDir dir;
  ShellSetting shell(program_shell(dir, "printf '\\033(0lqk\\033(B \\033[7mR\\033[31mr\\033[m\\033[3;5H'"));
  app_test::boot();
  EXPECT_EQ(system_command("COMMAND"), 0);
  EXPECT_EQ(screen_rows(1, 1), std::vector<std::string>{"┌─┐ Rr"});
  EXPECT_EQ(app_test::cell(1, 1).code, 0x864F);  // the half-width piece ┌
  EXPECT_EQ(app_test::cell(1, 1).kind, pc98::CellKind::single);
  EXPECT_EQ(app_test::cell(5, 1).attr, app_test::reverse(7));
  EXPECT_EQ(app_test::cell(6, 1).attr, app_test::reverse(2));
  EXPECT_EQ(pc98::Machine::get().text().cursor_row, 3);
  EXPECT_EQ(pc98::Machine::get().text().cursor_col, 5);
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
