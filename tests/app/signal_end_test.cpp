// SIGTERM, SIGHUP and SIGINT end the run as leaving it does: the marks
// shown at that moment (the grid, a rubber band) are taken off, the text
// screen is written out, and the status is 128 + the signal's number (the
// process is not killed by the signal).
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "pc98/screen_file/vram.h"
#include "tests/sprite/sprite_test_util.h"
#include "app_test_util.h"
#include "tests/support/harness.h"

namespace {

using namespace testing_support;

// Whether the process has ended (gone, or a zombie nobody reaped yet).
bool process_ended(pid_t pid) {
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  if (stat.empty()) return true;
  const size_t paren = stat.rfind(')');
  return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z';
}

TEST(SignalEnd, ASignalEndsTheRunWithTheGridAndTheBandTakenOff) {
  // The grid on, the line tool's rubber band following the pointer for
  // millions of polls: the signal comes while both are shown.
  std::string script = "key 3\nkey 8\nkey 2\nmouse 5 5 left\nmouse 5 5\n";
  for (int i = 0; i < 30; ++i) script += "mouse 100 100 x1000000\n";
  const ScreenImage picture = sprite_test::transform_picture();
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sig);
    RunOptions o;
    o.script = script;
    o.screen = &picture;
    bool marked = false;
    o.while_running = [&](int pid, const std::string& screen) {
      // The grid is on the screen file once the drawing menu has read key 8;
      // the line tool has shown its first point (the text asserted below)
      // once its band has been drawn: the journal of marks in the screen
      // file's register block keeps the band's kind (a line, 1) in its entry
      // after the band is off again.
      marked = wait_until([&] {
        const std::string bytes = read_file(screen);
        if (bytes.size() != picture.bytes.size()) return false;
        ScreenImage now;
        now.bytes.assign(bytes.begin(), bytes.end());
        return now.journal_has_held(1) && !now.same_picture(picture);
      });
      kill(pid, sig);
    };
    const RunResult r = run_program(o);
    ASSERT_TRUE(marked) << "the grid and the band never showed: " << r.err;
    EXPECT_FALSE(r.signalled) << "the signal killed the program";
    EXPECT_EQ(r.status, 128 + sig) << r.err;
    EXPECT_TRUE(r.screen.same_picture(picture)) << "a mark was left in the picture";
    EXPECT_NE(r.text.find("(  5,  5)-"), std::string::npos) << "no text screen written: " << r.text;
  }
}

TEST(SignalEnd, ASignalDuringTheShellEndsTheRunAndTheShell) {
  // The shell runs a command that waits; the signal ends the run, and the
  // shell's terminal closing with it ends the command.
  TempDir dir;
  RunOptions o = app_test::sh_in(dir, "key 8\ntype echo $$ >shell.pid; exec sleep 30\n");
  pid_t shell = -1;
  o.while_running = [&](int pid, const std::string&) {
    wait_until([&] {
      const std::string text = read_file(dir.file("shell.pid"));
      if (text.empty() || text.back() != '\n') return false;
      shell = std::stoi(text);
      // The exec has happened once the process runs sleep.
      return read_file("/proc/" + text.substr(0, text.size() - 1) + "/comm") == "sleep\n";
    });
    kill(pid, SIGTERM);
  };
  const RunResult r = run_program(o);
  ASSERT_GT(shell, 0) << "the shell did not start its command: " << r.err;
  EXPECT_FALSE(r.signalled);
  EXPECT_EQ(r.status, 128 + SIGTERM) << r.err;
  EXPECT_TRUE(wait_until([&] { return process_ended(shell); })) << "the shell's command outlived the run";
  if (!process_ended(shell)) kill(shell, SIGKILL);
}

// The shell's whole session goes with the run, however it ends: a job left
// in the background that ignores the hang-up, and the shell itself ignoring
// it, are gone after a SIGTERM end and after a kill -9 of the program.
TEST(SignalEnd, TheShellsWholeSessionGoesWithTheRunEvenWhenItIsKilled) {
  for (int sig : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(sig);
    TempDir dir;
    RunOptions o;
    o.script = "key 8\ntype trap '' HUP; (trap '' HUP; exec sleep 60) & echo $! >job.pid; echo $$ >shell.pid\n";
    o.cwd = dir.path();
    o.env = {"SHELL=/bin/sh"};
    pid_t job = -1, shell = -1;
    o.while_running = [&](int pid, const std::string&) {
      wait_until([&] {
        const std::string j = read_file(dir.file("job.pid")), sh = read_file(dir.file("shell.pid"));
        if (j.empty() || j.back() != '\n' || sh.empty() || sh.back() != '\n') return false;
        job = std::stoi(j);
        shell = std::stoi(sh);
        return read_file("/proc/" + std::to_string(job) + "/comm") == "sleep\n";
      });
      kill(pid, sig);
    };
    const RunResult r = run_program(o);
    ASSERT_GT(job, 0) << "the shell did not start its job: " << r.err;
    EXPECT_TRUE(wait_until([&] { return process_ended(job); })) << "the background job outlived the run";
    EXPECT_TRUE(wait_until([&] { return process_ended(shell); })) << "the shell outlived the run";
    for (pid_t p : {job, shell}) {
      if (!process_ended(p)) kill(p, SIGKILL);
    }
  }
}

// In the terminal, a signal interrupts the wait for a key (the help's
// "press a key") instead of being retried forever: the run ends with the
// text screen written out.
TEST(SignalEnd, ASignalEndsAWaitInTheTerminal) {
  RunOptions o;
  o.args = {"/?"};
  o.headless = false;
  o.open_stdin = true;
  bool waiting = false;
  o.while_running = [&](int pid, const std::string&) {
    const std::string wchan = "/proc/" + std::to_string(pid) + "/wchan";
    waiting = wait_until([&] { return read_file(wchan).find("pipe") != std::string::npos; });
    kill(pid, SIGINT);
  };
  const RunResult r = run_program(o);
  ASSERT_TRUE(waiting) << "the program never waited for a key: " << r.err;
  EXPECT_FALSE(r.signalled) << "the signal killed the program";
  EXPECT_EQ(r.status, 128 + SIGINT) << r.err;
  EXPECT_NE(r.text.find("ZUTEKU"), std::string::npos) << "no text screen written: " << r.text;
}

}  // namespace
