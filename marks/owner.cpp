// Owners of the journal: process ids with their start times, read from /proc.
#include "marks/owner.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint64_t kPidMask = (uint64_t{1} << kOwnerPidBits) - 1;

// The command name of the process (/proc/<pid>/comm) without its line end,
// into name; false when it cannot be read.
bool read_command_name(pid_t pid, char (&name)[32]) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/comm", static_cast<int>(pid));
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t n = read(fd, name, sizeof name - 1);
  close(fd);
  if (n <= 0) return false;
  name[n] = '\0';
  if (char* end = std::strchr(name, '\n')) *end = '\0';
  return true;
}

// Whether the process runs one of the programs that keep the journal: zuteku,
// zuteku-screen, or the program this process runs (a test of the journal).
bool runs_this_program(pid_t pid) {
  char name[32];
  if (!read_command_name(pid, name)) return false;
  if (std::strcmp(name, "zuteku") == 0 || std::strcmp(name, "zuteku-screen") == 0) return true;
  char own[32];
  return read_command_name(getpid(), own) && std::strcmp(name, own) == 0;
}

}  // namespace

bool read_start_time(pid_t pid, uint64_t* start) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[1024];
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return false;
  text[n] = '\0';
  // Counted from the last ')' so that a command name with spaces or
  // parentheses does not shift the fields.
  const char* p = std::strrchr(text, ')');
  if (p == nullptr) return false;
  ++p;
  for (int field = 3; field <= 22; ++field) {
    while (*p == ' ') ++p;
    if (*p == '\0') return false;
    if (field == 22) {
      char* end = nullptr;
      *start = std::strtoull(p, &end, 10);
      return end != p;
    }
    while (*p != ' ' && *p != '\0') ++p;
  }
  return false;
}

uint64_t make_owner(pid_t pid, uint64_t start) {
  return (static_cast<uint64_t>(pid) & kPidMask) | (start << kOwnerPidBits);
}

pid_t owner_pid(uint64_t owner) { return static_cast<pid_t>(owner & kPidMask); }

bool mark_owner_alive(uint64_t owner) {
  const pid_t pid = owner_pid(owner);
  if (pid <= 0) return false;
  if (kill(pid, 0) != 0 && errno == ESRCH) return false;
  // A process id is used again after its process ends: the start time
  // tells, and a process of another program that has it now is no owner.
  uint64_t start = 0;
  if (read_start_time(pid, &start) && (start & (~uint64_t{0} >> kOwnerPidBits)) != owner >> kOwnerPidBits) {
    return false;
  }
  return runs_this_program(pid);
}

uint64_t this_mark_owner() {
  static pid_t known_pid = 0;
  static uint64_t owner = 0;
  const pid_t pid = getpid();
  if (pid != known_pid) {
    uint64_t start = 0;
    read_start_time(pid, &start);
    owner = make_owner(pid, start);
    known_pid = pid;
  }
  return owner;
}
