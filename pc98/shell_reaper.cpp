// The session's processes found through /proc, with plain system calls and
// buffers of their own, so that the end of the run may use them anywhere.
#include "pc98/shell_reaper.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <initializer_list>

namespace pc98 {

namespace {

struct LinuxDirent64 {
  uint64_t d_ino;
  int64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

// Field 6 of /proc/<pid>/stat, the session id; -1 when it cannot be read.
pid_t session_of(pid_t pid) {
  char path[32] = "/proc/";
  char digits[16];
  int n = 0;
  for (pid_t v = pid; v > 0 && n < 15; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
  int at = 6;
  while (n > 0) path[at++] = digits[--n];
  std::memcpy(path + at, "/stat", 6);
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  static char text[1024];
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return -1;
  text[got] = '\0';
  // Counted from the last ')': the command name may hold anything.
  const char* p = std::strrchr(text, ')');
  if (p == nullptr) return -1;
  ++p;
  for (int field = 3; field < 6; ++field) {
    while (*p == ' ') ++p;
    while (*p != ' ' && *p != '\0') ++p;
  }
  while (*p == ' ') ++p;
  long sid = 0;
  while (*p >= '0' && *p <= '9') sid = sid * 10 + (*p++ - '0');
  return static_cast<pid_t>(sid);
}

}  // namespace

int signal_session(pid_t sid, int sig) {
  if (sid <= 1) return 0;
  const int dir = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return 0;
  static char buffer[16384];
  const pid_t self = ::getpid();
  int found = 0;
  for (;;) {
    const long n = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer);
    if (n <= 0) break;
    for (long offset = 0; offset < n;) {
      const auto* d = reinterpret_cast<const LinuxDirent64*>(buffer + offset);
      offset += d->d_reclen;
      pid_t pid = 0;
      const char* c = d->d_name;
      for (; *c >= '0' && *c <= '9'; ++c) pid = pid * 10 + (*c - '0');
      if (*c != '\0' || pid <= 0 || pid == self) continue;
      if (session_of(pid) != sid) continue;
      ++found;
      ::kill(pid, sig);
    }
  }
  ::close(dir);
  return found;
}

void end_session(pid_t sid) {
  if (signal_session(sid, SIGHUP) == 0) return;
  signal_session(sid, SIGCONT);  // a stopped job takes the hang-up only when it goes on
  const timespec tick{0, 10'000'000};
  for (int waited_ms = 0; waited_ms < 2000; waited_ms += 10) {
    ::nanosleep(&tick, nullptr);
    if (signal_session(sid, 0) == 0) return;
  }
  signal_session(sid, SIGKILL);
}

void start_session_reaper(pid_t sid, int* tie) {
  *tie = -1;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return;
  const pid_t middle = ::fork();
  if (middle < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return;
  }
  if (middle == 0) {
    // Forked twice, so that the reaper belongs to nobody here and leaves no
    // zombie; it keeps nothing of the program but the pipe's reading end,
    // and takes no signal meant for the program's terminal.
    if (::fork() != 0) ::_exit(0);
    ::setsid();
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE}) ::signal(sig, SIG_IGN);
    const int keep = ends[0];
    for (int fd = 0; fd < 1024; ++fd) {
      if (fd != keep) ::close(fd);
    }
    char byte;
    while (::read(keep, &byte, 1) < 0 && errno == EINTR) {
    }
    end_session(sid);
    ::_exit(0);
  }
  ::close(ends[0]);
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  *tie = ends[1];
}

}  // namespace pc98
