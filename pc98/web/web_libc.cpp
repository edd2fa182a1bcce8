#include <cerrno>
#include <fcntl.h>
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

FILE* zuteku_stdout = zuteku_libc_stdout();
FILE* zuteku_stdin = zuteku_libc_stdin();

extern "C" int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags) {
  struct stat st;
  if ((flags & RENAME_NOREPLACE) && fstatat(newdirfd, newpath, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return -1;
  }
  return renameat(olddirfd, oldpath, newdirfd, newpath);
}

// The browser's file systems promise no blocks ahead: callers write them.
extern "C" int fallocate(int, int, off_t, off_t) {
  errno = EOPNOTSUPP;
  return -1;
}

// The page's process starts with the file mode mask a login gives (the
// runtime's own masks every permission away, and files made with it could
// not be opened again).
namespace {
const bool g_umask_set = (umask(022), true);
}

// Each page that runs the program is a process of its own, as each run is
// natively: its marks in the kept screen file are told from those of a page
// that went away, and those are taken off at the start. The runtime gives
// every page the same number.
extern "C" pid_t getpid() {
  static const pid_t pid = static_cast<pid_t>(100 + static_cast<unsigned long long>(emscripten_get_now() * 1000 +
                                                                                    emscripten_random() * 1e6) %
                                                        1000000);
  return pid;
}
