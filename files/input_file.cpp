#include "files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Opens without waiting and hands back the descriptor with what it is; -1
// (errno set) when it does not open.
int open_no_wait(const char* path, struct stat* st) {
  if (path == nullptr || path[0] == '\0') {
    errno = ENOENT;
    return -1;
  }
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (fstat(fd, st) != 0) {
    const int why = errno;
    close(fd);
    errno = why;
    return -1;
  }
  // Reads from here on may wait, as reads of a file do.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

int open_input_fd(const char* path) {
  struct stat st {};
  const int fd = open_no_wait(path, &st);
  if (fd < 0) return -1;
  if (S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
    close(fd);
    errno = S_ISDIR(st.st_mode) ? EISDIR : 0;
    return -1;
  }
  return fd;
}

FILE* open_input_file(const char* path) {
  const int fd = open_input_fd(path);
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, "r");
  if (f == nullptr) close(fd);
  return f;
}

bool open_regular_fd(const char* path, int& fd, std::string& error) {
  struct stat st {};
  const int opened = open_no_wait(path, &st);
  if (opened < 0) {
    error = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "it is a directory" : "it is not a regular file (a named pipe, a device or a socket)";
    close(opened);
    return false;
  }
  fd = opened;
  return true;
}
