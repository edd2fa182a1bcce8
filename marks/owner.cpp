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
  // A process id is used again after its process ends: the start time tells.
  uint64_t start = 0;
  if (read_start_time(pid, &start)) return (start & (~uint64_t{0} >> kOwnerPidBits)) == owner >> kOwnerPidBits;
  return true;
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
