// The screen file: the four planes and the video registers, mapped shared so
// that every process that opens the same file sees the same picture.
#include "pc98/vram.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace pc98 {

uint32_t gvram_epoch = 0;

namespace {

void init_registers(VideoRegisters& r) {
  std::memset(&r, 0, sizeof r);
  std::memcpy(r.magic, kRegistersMagic, sizeof kRegistersMagic);
}

std::string home_directory() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

std::string why(int err) { return std::strerror(err); }

// Makes a new, black screen file at path without ever exposing a half-made
// one: the file is filled under a temporary name beside it and then linked
// into place, which fails (EEXIST) if another process got there first.
// Returns 0, or the errno of the failure.
int create_screen_file(const std::string& path) {
  std::string tmp = path + ".XXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) return errno;
  int err = 0;
  VideoRegisters regs;
  init_registers(regs);
  char block[kRegistersBytes] = {};
  std::memcpy(block, &regs, sizeof regs);
  const mode_t mask = umask(0);  // mkstemp makes the file 0600: give it the usual mode
  umask(mask);
  if (fchmod(fd, 0666 & ~mask) != 0 || ftruncate(fd, kScreenFileBytes) != 0 ||
      pwrite(fd, block, sizeof block, kPlanesBytes) != static_cast<ssize_t>(sizeof block) ||
      fsync(fd) != 0) {
    err = errno;
  }
  close(fd);
  if (err == 0 && link(tmp.c_str(), path.c_str()) != 0) {
    err = errno;
    // Some file systems have no hard links; a rename that refuses to
    // replace does the same.
    if (err != EEXIST && renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
      return 0;
    }
  }
  unlink(tmp.c_str());
  return err;
}

}  // namespace

std::string default_screen_path() {
  if (const char* p = std::getenv("PC98_SCREEN"); p && *p) return p;
  std::string state;
  if (const char* x = std::getenv("XDG_STATE_HOME"); x && x[0] == '/') {
    state = x;
  } else {
    state = home_directory() + "/.local/state";
  }
  std::string dir = state + "/zuteku";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir + "/screen.pc98";
}

ScreenFile::~ScreenFile() { close(); }

void ScreenFile::close() {
  if (base_) {
    munmap(base_, kScreenFileBytes);
    ++gvram_epoch;
  }
  base_ = nullptr;
  mapped_ = false;
  path_.clear();
}

void ScreenFile::open_memory() {
  close();
  void* p = mmap(nullptr, kScreenFileBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    std::perror("pc98: no memory for the graphics planes");
    std::abort();
  }
  base_ = static_cast<uint8_t*>(p);
  init_registers(registers());
  ++gvram_epoch;
}

bool ScreenFile::open(const std::string& path, std::string& error) {
  close();
  const std::string fallback = "; using a black screen in memory, the file is left as it is";
  auto fail = [&](const std::string& what) {
    error = "pc98: screen file " + path + ": " + what + fallback;
    open_memory();
    return false;
  };

  int fd = -1;
  for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
    // O_NOFOLLOW is not used: a link to a screen file is a screen file.
    fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) break;
    int err = errno;
    if (err == EISDIR) return fail("is a directory");
    if (err != ENOENT) return fail("cannot be opened for reading and writing (" + why(err) + ")");
    err = create_screen_file(path);
    if (err != 0 && err != EEXIST) return fail("cannot be created (" + why(err) + ")");
  }
  if (fd < 0) return fail("cannot be opened");

  struct stat st {};
  if (fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return fail("cannot be examined (" + why(err) + ")");
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("is not a regular file");
  }
  if (st.st_size != kScreenFileBytes) {
    ::close(fd);
    return fail("has " + std::to_string(static_cast<long long>(st.st_size)) + " bytes, a screen file has " +
                std::to_string(kScreenFileBytes));
  }
  void* p = mmap(nullptr, kScreenFileBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  int err = errno;
  ::close(fd);
  if (p == MAP_FAILED) return fail("cannot be mapped (" + why(err) + ")");
  base_ = static_cast<uint8_t*>(p);
  mapped_ = true;
  path_ = path;
  ++gvram_epoch;
  return true;
}

void ScreenFile::sync() {
  if (mapped_ && base_) msync(base_, kScreenFileBytes, MS_SYNC);
}

}  // namespace pc98
