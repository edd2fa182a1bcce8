// The bytes of a sprite data file, and putting them on disk in one piece.
#include "sprite/sprite_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "screen/graphics.h"

namespace {

// The text for any way of testing a dot; a template, so that test_pixel is
// folded into the loop.
template <typename Dot>
std::string build(const char* macro, int16_t x1, int16_t y1, int16_t x2, int16_t y2, SpriteTransform transform,
                  Dot dot_set) {
  const int width = x2 - x1 + 1;
  const int height = y2 - y1 + 1;
  const bool turned = transform == rotated_cw || transform == rotated_ccw;
  const int rows = turned ? width : height;
  const int cols = turned ? height : width;

  // Every transform walks the region from one corner: the dot written at
  // row r, column c is (x0 + c*cx + r*rx, y0 + c*cy + r*ry).
  int x0 = x1, y0 = y1, cx = 1, cy = 0, rx = 0, ry = 1;
  switch (transform) {
    case as_is:
    case inverted:
      break;
    case mirrored:
      x0 = x2; cx = -1;
      break;
    case flipped:
      y0 = y2; ry = -1;
      break;
    case rotated_cw:  // (x1 + r, y2 - c)
      x0 = x1; y0 = y2; cx = 0; cy = -1; rx = 1; ry = 0;
      break;
    case rotated_ccw:  // (x2 - r, y1 + c)
      x0 = x2; y0 = y1; cx = 0; cy = 1; rx = -1; ry = 0;
      break;
  }
  // Indexed by the dot's bit: no branch on the picture's contents.
  const char marks[2] = {transform == inverted ? 'B' : '.', transform == inverted ? '.' : 'B'};

  char header[64];
  const int header_tail = std::snprintf(header, sizeof header, "}(%d,%d)[1zw,1zh]\r\n", rows, cols);
  const size_t macro_len = std::strlen(macro);
  const size_t line_len = static_cast<size_t>(cols) + 4;  // ":" marks "|" CR LF
  std::string text(9 + macro_len + static_cast<size_t>(header_tail) + rows * line_len + 12, '\0');

  char* p = text.data();
  std::memcpy(p, "\\sprite{\\", 9);
  p += 9;
  std::memcpy(p, macro, macro_len);
  p += macro_len;
  std::memcpy(p, header, static_cast<size_t>(header_tail));
  p += header_tail;
  for (int r = 0; r < rows; ++r) {
    int x = x0 + r * rx;
    int y = y0 + r * ry;
    *p++ = ':';
    for (int c = 0; c < cols; ++c) {
      *p++ = marks[dot_set(static_cast<int16_t>(x), static_cast<int16_t>(y)) & 1];
      x += cx;
      y += cy;
    }
    std::memcpy(p, "|\r\n", 3);
    p += 3;
  }
  std::memcpy(p, "\\endsprite\r\n", 12);
  return text;
}

}  // namespace

std::string sprite_data(const char* macro, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                        SpriteTransform transform, DotTest dot_set) {
  if (dot_set != nullptr) return build(macro, x1, y1, x2, y2, transform, dot_set);
  return build(macro, x1, y1, x2, y2, transform, [](int16_t x, int16_t y) { return test_pixel(x, y); });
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
