// Putting a file on disk in one piece: a finished copy beside it, renamed
// over it (or, for a file of several names, copied over it).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "files/whole_file.h"
#include "files/write_all.h"

namespace {

// Whether name is one of the copies that the writer makes for base:
// "." base "." and the six letters or digits of mkstemp.
bool is_copy_of(const char* name, const std::string& base) {
  const size_t n = std::strlen(name);
  if (n != base.size() + 8 || name[0] != '.' || base.compare(0, base.size(), name + 1, base.size()) != 0 ||
      name[base.size() + 1] != '.') {
    return false;
  }
  for (size_t i = n - 6; i < n; ++i) {
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

// The name of the finished copy kept while a file of several names is
// written over in place: "." base ".pending-" and the file's inode number.
std::string pending_name(const std::string& base, ino_t ino) {
  return "." + base + ".pending-" + std::to_string(static_cast<unsigned long long>(ino));
}

// Whether name is such a copy for base; *ino the inode it was for.
bool is_pending_of(const char* name, const std::string& base, ino_t* ino) {
  const std::string head = "." + base + ".pending-";
  if (std::strncmp(name, head.c_str(), head.size()) != 0) return false;
  const char* digits = name + head.size();
  if (*digits == '\0') return false;
  for (const char* p = digits; *p != '\0'; ++p) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  }
  errno = 0;
  const unsigned long long v = std::strtoull(digits, nullptr, 10);
  if (errno != 0) return false;
  *ino = static_cast<ino_t>(v);
  return true;
}

bool read_whole(int fd, std::string& bytes) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  bytes.resize(static_cast<size_t>(st.st_size));
  return read_all(fd, bytes.data(), bytes.size());
}

// Writes bytes over the regular file at target (the inode of `old`) in
// place, so that every hard link keeps it. The blocks the longer contents
// need are reserved first, so that a full disk fails before anything is
// overwritten.
bool copy_into_place(const std::string& target, const struct stat& old, const std::string& bytes) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat now;
  bool ok = ::fstat(fd, &now) == 0;
  if (ok && (!S_ISREG(now.st_mode) || now.st_ino != old.st_ino || now.st_dev != old.st_dev)) {
    errno = EAGAIN;  // replaced under us: try again
    ok = false;
  }
  const off_t size = static_cast<off_t>(bytes.size());
  if (ok && size > now.st_size) {
    const int err = ::posix_fallocate(fd, 0, size);
    if (err != 0 && err != EOPNOTSUPP && err != EINVAL) {
      if (::ftruncate(fd, now.st_size) != 0) {
        // The size was not changed by the failed reservation, or cannot be
        // put back; either way the contents are the old ones.
      }
      errno = err;
      ok = false;
    }
  }
  ok = ok && write_all(fd, bytes.data(), bytes.size()) && ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0;
  const int err = errno;
  if (::close(fd) != 0 && ok) return false;
  errno = err;
  return ok;
}

// The copies of base in dir that no writer is working on. A writer holds a
// lock on its copy until the copy is in place, so a copy that can be locked
// was left by one that was killed. Copies of the new contents are removed (a
// writer takes its lock right after making the file: an empty copy made this
// very second may be one whose writer has not locked it yet, and is left for
// next time). A copy kept while a file of several names was written over in
// place is written into place again first, so that a writer killed half way
// leaves no file half old, half new.
void settle_left_copies(const std::string& dir, const std::string& base, const std::string& target) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  const int dfd = ::dirfd(d);
  while (const dirent* e = ::readdir(d)) {
    ino_t for_ino = 0;
    const bool copy = is_copy_of(e->d_name, base);
    const bool pending = !copy && is_pending_of(e->d_name, base, &for_ino);
    if (!copy && !pending) continue;
    const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (copy) {
        const bool just_made = st.st_size == 0 && std::time(nullptr) - st.st_mtime < 2;
        if (!just_made) ::unlinkat(dfd, e->d_name, 0);
      } else {
        struct stat now;
        std::string bytes;
        const bool same_file = ::stat(target.c_str(), &now) == 0 && S_ISREG(now.st_mode) && now.st_ino == for_ino;
        // A file that has become another since is left as it is.
        if (!same_file || (read_whole(fd, bytes) && copy_into_place(target, now, bytes))) {
          ::unlinkat(dfd, e->d_name, 0);
        }
      }
    }
    ::close(fd);
  }
  ::closedir(d);
}

// The directory and the name of path, as settle_left_copies takes them.
void split_path(const std::string& target, std::string& dir, std::string& base) {
  const size_t slash = target.rfind('/');
  dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  base = slash == std::string::npos ? target : target.substr(slash + 1);
}

}  // namespace

bool save_whole_file(const char* path, const std::string& bytes, std::string& error) {
  auto fail = [&](const char* why) {
    error = why != nullptr ? why : std::strerror(errno);
    return false;
  };
  if (path == nullptr || *path == '\0') {
    errno = ENOENT;
    return fail("the name is empty");
  }
  std::string target = path;
  struct stat st;
  if (::lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
    char* real = ::realpath(path, nullptr);
    if (real == nullptr) return fail(nullptr);  // a link to nowhere
    target = real;
    std::free(real);
  }

  bool exists = false;
  if (::stat(target.c_str(), &st) == 0) {
    exists = true;
    // Only regular files: opening a named pipe for writing would wait for a
    // reader for ever, and a device has no contents to keep whole.
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return fail("it is a directory");
    }
    if (!S_ISREG(st.st_mode)) {
      errno = EINVAL;
      return fail("it is not a regular file (a named pipe, a device or a socket)");
    }
    // The old file must be one we may write, as an open for writing would
    // require; replacing it through the directory alone would not ask.
    int probe = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (probe < 0) return fail(nullptr);
    ::close(probe);
  } else if (errno != ENOENT) {
    return fail(nullptr);
  }

  std::string dir, base;
  split_path(target, dir, base);
  settle_left_copies(dir, base, target);
  std::string temp = (target.rfind('/') == std::string::npos ? std::string() : dir) + "." + base + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return fail(nullptr);
  ::flock(fd, LOCK_EX);  // held until the copy is in place (see remove_stale_copies)

  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
      // Not ours to give away: the new file keeps our ownership.
    }
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // The copy is on the disk before it takes the old file's place, so that a
  // crash leaves the old contents or the new, never an empty file.
  bool ok = ::fchmod(fd, mode) == 0 && write_all(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  if (ok && exists && st.st_nlink > 1) {
    // The finished copy stays, under a name that says which file it is for
    // (and still locked), until it is all in place: a writer killed half
    // way leaves it for the next write of the name to finish from.
    const std::string pending = (target.rfind('/') == std::string::npos ? std::string() : dir) +
                                pending_name(base, st.st_ino);
    ok = ::rename(temp.c_str(), pending.c_str()) == 0;
    if (ok) {
      temp = pending;
      ok = copy_into_place(target, st, bytes);
      if (ok) ::unlink(temp.c_str());
    }
  } else if (ok) {
    ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (ok) {
      // The rename itself is on the disk once the directory is.
      const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
      }
    }
  }
  const int err = errno;
  ::close(fd);  // after fsync, closing has nothing left to report
  if (!ok) {
    ::unlink(temp.c_str());
    errno = err;
    return fail(nullptr);
  }
  return true;
}

void finish_torn_writes(const char* path) {
  if (path == nullptr || *path == '\0') return;
  std::string target = path;
  if (char* real = ::realpath(path, nullptr)) {
    target = real;
    std::free(real);
  }
  std::string dir, base;
  split_path(target, dir, base);
  settle_left_copies(dir, base, target);
}
