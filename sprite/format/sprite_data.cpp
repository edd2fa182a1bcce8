// The bytes of a sprite data file, and putting them on disk in one piece.
#include "sprite/format/sprite_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sprite/format/file_names.h"
#include "sprite/format/sprite_data_build.h"

std::string sprite_data_by(const char* macro, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                           SpriteTransform transform, DotTest dot_set) {
  return sprite_data_build(macro, x1, y1, x2, y2, transform, dot_set);
}

std::string sprite_macro_name(const char* file_name) {
  const char* base = std::strrchr(file_name, '/');
  base = base ? base + 1 : file_name;
  std::vector<char> macro(std::strlen(base) + 1);
  strip_extension(macro.data(), base);
  upcase_ascii(macro.data());
  return macro.data();
}

bool sprite_transform_by_name(const char* name, SpriteTransform* transform) {
  static const struct { const char* name; SpriteTransform value; } kNames[] = {
      {"as_is", as_is},           {"inverted", inverted},     {"mirrored", mirrored},
      {"flipped", flipped},       {"rotated_cw", rotated_cw}, {"rotated_ccw", rotated_ccw},
  };
  for (const auto& entry : kNames) {
    if (std::strcmp(name, entry.name) == 0) {
      *transform = entry.value;
      return true;
    }
  }
  return false;
}

namespace {

bool write_all(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// A device or a pipe has nothing that could be left half-written: write
// straight into it.
bool write_in_place(const char* path, const std::string& bytes) {
  int fd = ::open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = write_all(fd, bytes);
  if (::close(fd) != 0) ok = false;
  return ok;
}

}  // namespace

bool save_whole_file(const char* path, const std::string& bytes) {
  if (path == nullptr || *path == '\0') return false;
  std::string target = path;
  struct stat st;
  if (::lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
    char* real = ::realpath(path, nullptr);
    if (real == nullptr) return false;  // a link to nowhere
    target = real;
    std::free(real);
  }

  bool exists = false;
  if (::stat(target.c_str(), &st) == 0) {
    exists = true;
    if (S_ISDIR(st.st_mode)) return false;
    if (!S_ISREG(st.st_mode)) return write_in_place(target.c_str(), bytes);
    // The old file must be one we may write, as an open for writing would
    // require; replacing it through the directory alone would not ask.
    int probe = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe < 0) return false;
    ::close(probe);
  } else if (errno != ENOENT) {
    return false;
  }

  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp = (slash == std::string::npos ? std::string() : dir) + "." + base + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;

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
  bool ok = ::fchmod(fd, mode) == 0;
  ok = ok && write_all(fd, bytes);
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}
