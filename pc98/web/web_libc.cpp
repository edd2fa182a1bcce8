#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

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
