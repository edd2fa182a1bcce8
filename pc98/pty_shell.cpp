// The machine's command interpreter: system_command("COMMAND") starts the
// user's shell ($SHELL, else /bin/sh) on a pseudo-terminal of 80 x 25 and
// shows it on the text screen until it exits.
//
// The terminal is ShellTerminal (pc98/shell_terminal.h), whose screen is
// copied onto the text screen after each piece of output. The shell's input
// is the machine's keyboard: in the window, the keys typed; under a script,
// the script's typed lines, one at a time whenever the shell waits for
// input, and when the script has no more, the end of input.
//
// However the program ends while a shell runs (the window closed, exit
// anywhere), the machine's end ends the shell too: end_running_shell.
#include <algorithm>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "pc98/conio.h"
#include "pc98/end_signals.h"
#include "pc98/machine.h"
#include "pc98/pty_shell.h"
#include "pc98/shell_reaper.h"
#include "pc98/shell_terminal.h"
#include "pc98/sjis.h"
#include "pc98/text_screen.h"

extern char** environ;

namespace pc98 {
namespace {

class ShellSession;
ShellSession* g_running = nullptr;  // the shell that runs now, for the machine's end

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The terminal the shell starts with: a cooked line discipline whose erase
// key is the machine's backspace (0x08).
termios shell_termios() {
  termios t{};
  t.c_iflag = ICRNL | IXON | IUTF8;
  t.c_oflag = OPOST | ONLCR;
  t.c_cflag = CS8 | CREAD | HUPCL;
  t.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN | ECHOCTL | ECHOKE;
  t.c_cc[VINTR] = 0x03;
  t.c_cc[VQUIT] = 0x1C;
  t.c_cc[VERASE] = 0x08;
  t.c_cc[VKILL] = 0x15;
  t.c_cc[VEOF] = 0x04;
  t.c_cc[VSTART] = 0x11;
  t.c_cc[VSTOP] = 0x13;
  t.c_cc[VSUSP] = 0x1A;
  t.c_cc[VREPRINT] = 0x12;
  t.c_cc[VWERASE] = 0x17;
  t.c_cc[VLNEXT] = 0x16;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, B38400);
  cfsetospeed(&t, B38400);
  return t;
}

// The environment of the shell: ours, with the terminal type whose
// description promises no more than the terminal does.
std::vector<std::string> shell_environment() {
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    if (std::strncmp(*e, "TERM=", 5) == 0) continue;
    env.emplace_back(*e);
  }
  env.emplace_back("TERM=vt100");
  return env;
}

// One shell on a pseudo-terminal, from its start to its end.
class ShellSession {
 public:
  explicit ShellSession(Machine& m) : m_(m) {}
  ~ShellSession() {
    end_now();
    if (g_running == this) g_running = nullptr;
  }
  ShellSession(const ShellSession&) = delete;
  ShellSession& operator=(const ShellSession&) = delete;

  // Ends the shell at once, as the program ends: its terminal is closed
  // (the hang-up), the shell's process group and the job last seen in the
  // terminal's foreground are sent SIGHUP, and whatever of them is left
  // after two seconds is killed; then every other process of the shell's
  // session likewise. Only calls that are safe in a signal handler.
  void end_now() {
    if (pid_ <= 0) return;
    note_foreground();
    const pid_t job = foreground_ != pid_ ? foreground_ : -1;
    close_terminal();
    end_groups(job);
    // The rest of the shell's session, jobs in the background among them,
    // goes too; then the reaper has nothing left to do.
    end_session(pid_);
    if (reaper_tie_ >= 0) {
      ::close(reaper_tie_);
      reaper_tie_ = -1;
    }
  }

  // The shell's process group and the job last seen in the terminal's
  // foreground: hung up, and killed after two seconds.
  void end_groups(pid_t job) {
    auto left = [&] {
      check_exit();
      return !exited_ || (job > 0 && ::kill(-job, 0) == 0);
    };
    if (!left()) return;
    signal_groups(SIGHUP, job);
    signal_groups(SIGCONT, job);  // a stopped job takes the hang-up only when it goes on
    const timespec tick{0, 10'000'000};
    for (int waited_ms = 0; waited_ms < 2000; waited_ms += 10) {
      if (!left()) return;
      ::nanosleep(&tick, nullptr);
    }
    signal_groups(SIGKILL, job);
    if (!exited_) reap_blocking();
  }

  // Starts the shell. False when it cannot be started (no terminal, no
  // program to run).
  bool start() {
    if (!terminal_.usable()) {
      std::fprintf(stderr, "%s\n", terminal_.error().c_str());
      return false;
    }
    const char* shell_env = std::getenv("SHELL");
    const std::string shell = shell_env != nullptr && *shell_env != '\0' ? shell_env : "/bin/sh";
    const std::vector<std::string> env_strings = shell_environment();
    std::vector<char*> envp;
    for (const std::string& s : env_strings) envp.push_back(const_cast<char*>(s.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(shell.c_str()), nullptr};

    // The child reports a failed exec through this pipe; a successful exec
    // closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    termios t = shell_termios();
    winsize size{};
    size.ws_row = kTextRows;
    size.ws_col = kTextCols;
    const pid_t parent = ::getpid();
    pid_ = ::forkpty(&master_, nullptr, &t, &size);
    if (pid_ < 0) {
      ::close(report[0]);
      ::close(report[1]);
      master_ = -1;
      return false;
    }
    if (pid_ == 0) {
      // Only async-signal-safe calls from here to the exec. The shell goes
      // when the program goes, even by a kill -9 (its session's other
      // processes are the reaper's, below).
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(127);
      ::close(report[0]);
      ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
      struct sigaction dfl{};
      dfl.sa_handler = SIG_DFL;
      for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGCHLD, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU}) {
        ::sigaction(sig, &dfl, nullptr);
      }
      sigset_t none;
      ::sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      ::execve(argv[0], argv, envp.data());
      const int err = errno;
      ssize_t ignored = ::write(report[1], &err, sizeof err);
      (void)ignored;
      ::_exit(127);
    }
    ::close(report[1]);
    int err = 0;
    ssize_t got;
    do {
      got = ::read(report[0], &err, sizeof err);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof err)) {
      reap_blocking();
      return false;
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    start_session_reaper(pid_, &reaper_tie_);
    return true;
  }

  // Runs until the shell exits; its exit status.
  int run() {
    const bool scripted = std::strcmp(m_.backend().name(), "headless") == 0;
    g_running = this;
    last_output_ = Clock::now();
    while (!exited_) {
      note_foreground();
      // An end asked for by a signal ends the run; the shell's terminal
      // closes with the process, which hangs the shell up.
      end_if_signalled();
      pump_output(10);
      check_exit();
      if (exited_) break;
      if (scripted) feed_script();
      else feed_keys();
      write_pending();
      if (hung_up_) {
        // The shell let go of its terminal without ending: end it as a
        // closed terminal would.
        end_stubborn_shell(hung_up_at_);
      }
    }
    // What it wrote last (a program left in the background may go on
    // writing: not for ever).
    for (int i = 0; i < 16 && pump_output(0); ++i) {
    }
    g_running = nullptr;
    if (WIFEXITED(status_)) return WEXITSTATUS(status_);
    if (WIFSIGNALED(status_)) return 128 + WTERMSIG(status_);
    return -1;
  }

 private:
  // Output of the shell onto the text screen, waiting up to timeout_ms for
  // some. At most 64 KiB at a time, so that keys are still seen while a
  // program writes without pause (CTRL+C can stop it); true when that much
  // was read and more may wait.
  bool pump_output(int timeout_ms) {
    if (hung_up_) {
      if (timeout_ms > 0) ::usleep(static_cast<useconds_t>(timeout_ms) * 1000);
      return false;
    }
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return false;
    char buf[4096];
    bool more = true;
    for (int reads = 0; reads < 16;) {
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n > 0) {
        terminal_.feed(buf, static_cast<size_t>(n));
        shown_ = false;
        last_output_ = Clock::now();
        ++reads;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      more = false;
      if (n < 0 && errno == EAGAIN) break;
      // EIO: nobody has the terminal open any more.
      hung_up_ = true;
      hung_up_at_ = Clock::now();
      break;
    }
    show();
    return more;
  }

  // The terminal's screen onto the text screen, and the backend told (the
  // window draws it).
  void show() {
    if (shown_) return;
    shown_ = true;
    terminal_.show(m_.text());
    m_.backend().console_output("", 0);
    pending_ += terminal_.take_input();  // answers to what the output asked
  }

  void check_exit() {
    if (exited_) return;
    int st = 0;
    const pid_t r = ::waitpid(pid_, &st, WNOHANG);
    if (r == pid_ || (r < 0 && errno == ECHILD)) {
      exited_ = true;
      status_ = r == pid_ ? st : 0;
    }
  }

  void reap_blocking() {
    int st = 0;
    while (::waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
    }
    status_ = st;
    exited_ = true;
  }

  // The window's (or terminal's) keys, as they are typed.
  void feed_keys() {
    m_.backend().before_poll();
    // Pointer events are not the shell's; the driver takes them as a poll would.
    int x = 0, y = 0;
    bool left = false, right = false;
    m_.mouse().poll(m_.events(), x, y, left, right);
    // The typed bytes, and in their places among them the keys that have
    // none (the cursor keys, ROLL UP, CTRL with a letter...).
    for (uint8_t b; m_.keyboard().take(b);) terminal_.key_byte(b);
    bool ctrl = m_.keyboard().held.test(kKeyCtrl);
    for (const InputEvent& e : m_.events()) {
      if (e.type == InputEvent::Type::key_byte) terminal_.key_byte(e.byte);
      if (e.type == InputEvent::Type::key_down && e.key == kKeyCtrl) ctrl = true;
      if (e.type == InputEvent::Type::key_up && e.key == kKeyCtrl) ctrl = false;
      if (e.type == InputEvent::Type::key_down) terminal_.key_down(e.key, ctrl);
    }
    // The held keys follow the events; the bytes were taken in order above.
    m_.drain_key_events();
    m_.keyboard().buffer.clear();
    pending_ += terminal_.take_input();
  }

  // Whether the shell itself is in the foreground of its terminal, asleep,
  // and running nothing (no command, no command substitution of its start-up
  // files): it waits for the next line.
  bool shell_waits() const {
    if (::tcgetpgrp(master_) != pid_) return false;
    const std::string proc = "/proc/" + std::to_string(pid_);
    std::string stat = first_line(proc + "/stat");
    const size_t paren = stat.rfind(')');
    if (paren == std::string::npos || paren + 2 >= stat.size() || stat[paren + 2] != 'S') return false;
    std::ifstream children(proc + "/task/" + std::to_string(pid_) + "/children");
    if (children) {
      std::string list;
      std::getline(children, list);
      return list.find_first_not_of(' ') == std::string::npos;
    }
    // Without the list of children: not asleep waiting for one, nor reading
    // the output of one.
    const std::string wchan = first_line(proc + "/wchan");
    return wchan.find("do_wait") == std::string::npos && wchan.find("pipe") == std::string::npos;
  }

  static std::string first_line(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
  }

  // The script's lines, each once the shell is quiet and waiting for it;
  // then the end of input.
  void feed_script() {
    if (hung_up_ || !pending_.empty()) return;
    const auto now = Clock::now();
    const auto quiet = now - last_output_;
    // A command that reads the terminal itself gets the line after a while.
    const bool ready = (quiet >= milliseconds(30) && shell_waits()) || quiet >= milliseconds(1500);
    if (input_open_) {
      if (!ready) return;
      std::string line;
      if (next_script_line(line)) {
        pending_ = sjis_to_utf8(line) + "\n";
        last_output_ = now;
        return;
      }
      input_open_ = false;
      input_closed_at_ = now;
      send_end_of_input(now);
      return;
    }
    // Input is closed: say so again whenever something waits for input
    // (a command may have taken the first end), and end a shell that
    // does not stop.
    if (ready && now - last_eof_ >= milliseconds(300)) send_end_of_input(now);
    end_stubborn_shell(input_closed_at_);
  }

  void send_end_of_input(Clock::time_point now) {
    pending_ = "\x04";
    last_eof_ = now;
    last_output_ = now;
  }

  // Hang-up after a second, kill after two.
  void end_stubborn_shell(Clock::time_point since) {
    const auto waited = Clock::now() - since;
    const pid_t job = foreground_ != pid_ ? foreground_ : -1;
    if (waited >= milliseconds(2000) && !killed_) {
      signal_groups(SIGKILL, job);
      killed_ = true;
    } else if (waited >= milliseconds(1000) && !hup_sent_) {
      signal_groups(SIGHUP, job);
      hup_sent_ = true;
    }
  }

  // The shell's process group (and the shell itself, should it have left
  // it), and the process group of a job.
  void signal_groups(int sig, pid_t job) {
    if (!exited_) ::kill(pid_, sig);
    ::kill(-pid_, sig);
    if (job > 0 && job != pid_) ::kill(-job, sig);
  }

  // The process group in the terminal's foreground, while it has one: the
  // shell, or the job it runs.
  void note_foreground() {
    if (master_ < 0 || hung_up_) return;
    const pid_t fg = ::tcgetpgrp(master_);
    if (fg > 0) foreground_ = fg;
  }

  void close_terminal() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
    hung_up_ = true;
  }

  // The next typed line of the script (or keys up to Enter), without its
  // line end. False when the script has no more.
  bool next_script_line(std::string& line) {
    const bool throwing = m_.throws_when_used_up();
    m_.set_throw_when_used_up(true);
    bool got = false;
    try {
      got = take_line(line);
    } catch (const ScriptUsedUp&) {
      got = false;
    }
    m_.set_throw_when_used_up(throwing);
    return got;
  }

  bool take_line(std::string& line) {
    line.clear();
    for (;;) {
      m_.drain_key_events();
      m_.mouse().collapse(m_.events());  // mouse items the script walked past
      for (uint8_t b; m_.keyboard().take(b);) {
        if (b == '\r' || b == '\n') return true;
        if (b == '\b') {
          if (!line.empty()) line.pop_back();
          continue;
        }
        line.push_back(static_cast<char>(b));
      }
      if (std::string typed; m_.take_typed_line(typed)) {
        line += typed;
        return true;
      }
      m_.backend().wait_input(InputNeed::line);
    }
  }

  void write_pending() {
    while (!pending_.empty() && !hung_up_) {
      const ssize_t n = ::write(master_, pending_.data(), pending_.size());
      if (n > 0) {
        pending_.erase(0, static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return;  // the shell reads slower than keys come
      pending_.clear();
      return;
    }
  }

  Machine& m_;
  int master_ = -1;
  pid_t pid_ = -1;
  int reaper_tie_ = -1;  // the reaper of the shell's session waits for its end
  pid_t foreground_ = -1;  // the terminal's foreground group when last seen
  int status_ = 0;
  bool exited_ = false;
  bool hung_up_ = false;
  bool input_open_ = true;
  bool hup_sent_ = false;
  bool killed_ = false;
  Clock::time_point last_output_{};
  Clock::time_point last_eof_{};
  Clock::time_point input_closed_at_{};
  Clock::time_point hung_up_at_{};
  bool shown_ = true;  // the text screen shows the terminal as it is
  ShellTerminal terminal_;
  std::string pending_;  // bytes for the shell not yet written
};

}  // namespace

void end_running_shell() {
  if (g_running != nullptr) g_running->end_now();
}

}  // namespace pc98

int system_command(const char* command) {
  (void)command;  // COMMAND, the interpreter: here always the user's shell
  std::fflush(stdout);
  pc98::Machine& m = pc98::Machine::get();
  pc98::ShellSession session(m);
  if (!session.start()) return -1;
  return session.run();
}
