// The square's side file, kept by plain system calls: the end of a run may
// need it where nothing should be allocated.
#include "marks/square_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include <cerrno>
#include <cstring>

#include "files/write_all.h"
#include "marks/side_journal.h"

namespace {

// The side files' paths, kept as plain characters.
char g_square_path[2][4096] = {"", ""};
constexpr char kSquareMagic[8] = {'Z', 'T', 'K', 'S', 'Q', 'R', '0', '2'};
constexpr int kSquareHeader = 24;  // magic, owner, x, y, side, 2 spare

void put16(uint8_t* p, int16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

void square_header(uint8_t* h, uint64_t owner, int16_t px, int16_t py, int16_t side) {
  std::memset(h, 0, kSquareHeader);
  std::memcpy(h, kSquareMagic, 8);
  for (int i = 0; i < 8; ++i) h[8 + i] = static_cast<uint8_t>(owner >> (8 * i));
  put16(h + 16, px);
  put16(h + 18, py);
  put16(h + 20, side);
}

uint8_t g_square_read[kSquareHeader + kSquareMost * kSquareMost + 1];

void say_not_kept(int slot, int err) {
  char line[4300];
  const char* why = err == EEXIST || err == ELOOP ? "something that is not a plain file stands there"
                                                  : std::strerror(err);
  const int n = std::snprintf(line, sizeof line,
                              "zuteku: the side file %s is not made (%s); the square under the panel is kept in "
                              "memory only\n",
                              g_square_path[slot], why);
  if (n > 0) {
    const ssize_t w = write(STDERR_FILENO, line, std::min(static_cast<size_t>(n), sizeof line - 1));
    (void)w;
  }
}
}  // namespace

void marks_attach(const std::string& screen_path) {
  for (int slot = 0; slot < 2; ++slot) {
    const std::string path = screen_path.empty() ? "" : square_file_path(screen_path, slot);
    // A path that long keeps no square.
    const bool fits = path.size() < sizeof g_square_path[slot] && screen_path.size() < sizeof g_square_path[slot];
    std::memcpy(g_square_path[slot], fits ? path.c_str() : "", fits ? path.size() + 1 : 1);
  }
  side_journal_attach(g_square_path[0][0] != '\0' ? screen_path : std::string());
}

std::string square_file_path(const std::string& screen_path, int slot) {
  return screen_path + (slot == 0 ? ".square" : ".square2");
}

bool square_file_attached() { return g_square_path[0][0] != '\0'; }

bool write_square_file(int slot, uint64_t owner, int16_t px, int16_t py, int16_t side, const uint8_t* dots) {
  if (!square_file_attached() || side <= 0 || side > kSquareMost) return false;
  // Only a file of our own making is written: a side file left by an earlier
  // run (a regular file) goes first, and the new one is made afresh, so that
  // a link, a named pipe, a device or a folder planted under the name is
  // never opened or written through.
  struct stat st {};
  if (lstat(g_square_path[slot], &st) == 0 && S_ISREG(st.st_mode)) unlink(g_square_path[slot]);
  const int fd = open(g_square_path[slot], O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    say_not_kept(slot, errno);
    return false;
  }
  uint8_t header[kSquareHeader];
  square_header(header, owner, px, py, side);
  const bool written = write_all(fd, header, sizeof header) &&
                       write_all(fd, dots, static_cast<size_t>(side) * static_cast<size_t>(side));
  if (close(fd) != 0 || !written) {
    unlink(g_square_path[slot]);
    return false;
  }
  return true;
}

bool restore_square_from_file(int slot, uint64_t owner, const Mark& m) {
  if (!square_file_attached() || m.c <= 0 || m.c > kSquareMost) return false;
  // Never a link or anything that could make the read wait.
  const int fd = open(g_square_path[slot], O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  const size_t n = static_cast<size_t>(m.c) * static_cast<size_t>(m.c);
  size_t got = 0;
  for (;;) {
    const ssize_t r = read(fd, g_square_read + got, sizeof g_square_read - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  close(fd);
  uint8_t expected[kSquareHeader];
  square_header(expected, owner, m.a, m.b, m.c);
  if (got != kSquareHeader + n || std::memcmp(g_square_read, expected, kSquareHeader) != 0) return false;
  restore_square(m.a, m.b, m.c, g_square_read + kSquareHeader);
  return true;
}

void remove_square_file(int slot) {
  // Only the side file itself: what else stands under its name stays.
  struct stat st {};
  const char* path = g_square_path[slot];
  if (square_file_attached() && lstat(path, &st) == 0 && S_ISREG(st.st_mode)) unlink(path);
}

void restore_square(int16_t px, int16_t py, int16_t side, const uint8_t* dots) {
  // Row by row: each dot is written once, and a row goes a plane byte at a
  // time. The bytes of a row lie `side` apart.
  for (int y = py; y < py + side; ++y) set_dots_colours(static_cast<int16_t>(y), px, side, dots + (y - py), side);
}
